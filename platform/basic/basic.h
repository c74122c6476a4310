// The language runtime: rounding, number and text conversion, random numbers, events.
#pragma once
