// Picture boxes and forms as the bitmap code draws on them; the toolkit itself is in forms.h.
#pragma once

#include "platform/forms/forms.h"
