#pragma once

// GLib names a structure field "signals", which Qt defines as a keyword macro; GMime is
// included through this header so that the order of includes never matters.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
