// Writes the seed corpus of the reader fuzz targets: files that the library itself writes,
// one directory per format under the directory given on the command line (bepfield,
// quepfield, mode, modeset). Scalar and vectorial, solved and unsolved fields, guided,
// evanescent and vectorial modes, so that the mutations start from every branch of the
// formats.

#include <cstdio>
#include <functional>
#include <string>

#include <sys/stat.h>

#include "bep/bepfld.h"
#include "quep/quepfld.h"
#include "slab/slamarr.h"
#include "slab/vosko.h"
#include "tests/quep/circuits.h"

namespace {
std::string root;

void save(const std::string& dir, const std::string& name, const std::function<void(FILE*)>& w)
{
    const std::string d = root + "/" + dir;
    mkdir(d.c_str(), 0755);
    const std::string path = d + "/" + name;
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return;
    }
    w(f);
    std::fclose(f);
}

Waveguide slab(double d, double nf)
{
    Waveguide w(2);
    w.hx(0) = 0.0;
    w.hx(1) = 0.2;
    w.hx(2) = 0.2 + d;
    w.n(0) = 1.45;
    w.n(1) = nf;
    w.n(2) = 1.6;
    w.n(3) = 1.0;
    w.lambda = 1.55;
    return w;
}

// A rib step: a thicker core in the inner segment.
SegWgStruct step()
{
    SegWgStruct st(1);
    st.hz(0) = 0.0;
    st.hz(1) = 0.8;
    st(0) = slab(0.3, 1.9);
    st(1) = slab(0.5, 1.9);
    st(2) = st(0);
    return st;
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    root = argv[1];
    mkdir(root.c_str(), 0755);
    const Interval wx(-1.5, 2.5);

    BepField te(step(), TE, wx, 6, 1);
    save("bepfield", "te_unsolved.mef", [&](FILE* f) { te.write(f); });
    te.input(SBLEFT, Complex(1.0), 0);
    te.bepsim();
    save("bepfield", "te_solved.mef", [&](FILE* f) { te.write(f); });
    BepField tm(step(), TM, wx, 4, 1);
    tm.input(SBRIGHT, Complex(0.0, 1.0), 0);
    tm.bepsim();
    save("bepfield", "tm_solved.mef", [&](FILE* f) { tm.write(f); });
    BepField vm(step(), Complex(2.0), wx, 3, 1);
    vm.input(SBLEFT, Complex(1.0), 0);
    vm.bepsim();
    save("bepfield", "vectorial.mef", [&](FILE* f) { vm.write(f); });

    QuepField q(queptest::crossing(), TE, Interval(-1.65, 1.65), 8, Interval(-1.65, 1.65), 8, 1);
    save("quepfield", "te_unsolved.qep", [&](FILE* f) { q.write(f); });
    q.input(LEFT, Complex(1.0), 0);
    q.quepsim();
    save("quepfield", "te_solved.qep", [&](FILE* f) { q.write(f); });

    save("mode", "te0.smo", [&](FILE* f) { te(1)(0).write(f); });
    save("mode", "tm1.smo", [&](FILE* f) { tm(1)(1).write(f); });
    save("mode", "evanescent.smo", [&](FILE* f) { te(1)(te(1).num - 1).write(f); });
    save("mode", "vectorial.smo", [&](FILE* f) { vm(0)(vm(0).num - 1).write(f); });
    save("mode", "empty.smo", [&](FILE* f) { Mode().write(f); });

    save("modeset", "te.sma", [&](FILE* f) { te(1).write(f); });
    save("modeset", "vectorial.sma", [&](FILE* f) { vm(1).write(f); });
    ModeArray guided;
    modeanalysis(slab(0.6, 2.0), TE, guided, 1);
    save("modeset", "guided.sma", [&](FILE* f) { guided.write(f); });
    return 0;
}
