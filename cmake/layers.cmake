# The subsystem layers of the library, bottom to top, and the layers each one may include
# and link (all below it that it uses; the list is closed under its own entries). Each
# layer is a library of its own that sees only these folders, so that an include of a
# higher layer does not compile; tests/layers checks the sources against the same table.
set(WG_LAYERS numerics structure matlab slab eim bep quep hcmt)

set(WG_LAYER_DEPS_numerics)
set(WG_LAYER_DEPS_structure numerics)
set(WG_LAYER_DEPS_matlab numerics structure)
set(WG_LAYER_DEPS_slab numerics structure matlab)
set(WG_LAYER_DEPS_eim numerics structure matlab slab)
set(WG_LAYER_DEPS_bep numerics structure matlab slab)
set(WG_LAYER_DEPS_quep numerics structure matlab slab bep)
set(WG_LAYER_DEPS_hcmt numerics structure matlab slab)

# The one file that reaches up: the structure plots are written with the script blocks
# of matlab, which in turn draw structures. The file stays with the structure it draws
# and is built into the matlab library.
set(WG_LAYER_UPWARD structure/structplot.cpp)
set(WG_LAYER_UPWARD_structure/structplot.cpp matlab)
