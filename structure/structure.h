#ifndef STRUCTURE_STRUCTURE_H
#define STRUCTURE_STRUCTURE_H

// Geometries that the solvers take: intervals and multilayer slabs, segmented x-z
// structures and circuits, channel cross-sections and rectangles, overlay structures
// and permittivity perturbations.

#include "structure/waveguide.h"
#include "structure/segwg.h"
#include "structure/wgcrs.h"
#include "structure/overlay.h"
#include "structure/perturb.h"

#endif
