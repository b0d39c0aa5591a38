#include "shop/ShopScene.hpp"
