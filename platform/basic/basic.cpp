#include "platform/basic/basic.h"
