// An upward include in a header, angle form.
#ifndef PLANTED_MODEPLOT_H
#define PLANTED_MODEPLOT_H
#  include <hcmt/cmt.h>
#endif
