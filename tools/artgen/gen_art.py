import os
import sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_art_lib import *

for n in range(13):
    haikei(n); floorpic(n)
    for k in range(3): souchi(n, k)
closed(); tsubu()
