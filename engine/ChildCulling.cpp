#include "engine/ChildCulling.h"
