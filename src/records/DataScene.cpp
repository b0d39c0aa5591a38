#include "records/DataScene.hpp"
