// Planted includes for the layer check: two upward, the rest allowed.
#include <cmath>

#include "bep/bepfld.h"
#include "matlab/fieldplot.h"
#include "slab/slamode.h"
#include "../quep/quepfld.h"
