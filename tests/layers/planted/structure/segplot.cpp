// Any other structure file may not.
#include "matlab/matlvis.h"
#include "structure/segwg.h"
