// The structure plots may reach matlab.
#include "matlab/matlvis.h"
