// The extended VST 2.4 declarations live with the basic ones, as in FST.
#pragma once

#include "aeffect.h"
