/*
 * Funnels the containers' failures into one fatal exit, and selection-sorts a vector while
 * carrying a second along.
 */
#include "numerics/matrix.h"

#include <string>

#include "numerics/error.h"

void matrixerror(const char* m)
{
    fatalexit("\nmatrix: %s.\n", m);
}

namespace numericsdetail {
void fail(const char* cls, const char* what)
{
    const std::string msg = std::string(cls) + what;
    matrixerror(msg.c_str());
}
}  // namespace numericsdetail

void sort(Dvector& a, Dvector& b)
{
    if (a.nel != b.nel) matrixerror("sort(.,.): dimensions");
    for (int k = 0; k + 1 < a.nel; ++k) {
        int x = k;
        for (int j = k + 1; j < a.nel; ++j)
            if (a.m[j] < a.m[x]) x = j;
        // Exchanging both keeps pairs matched: a = {3, 1, 2}, b = {7, 8, 9} ends as {1, 2, 3}, {8,
        // 9, 7}.
        if (x != k) {
            std::swap(a.m[k], a.m[x]);
            std::swap(b.m[k], b.m[x]);
        }
    }
}
