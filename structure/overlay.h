#ifndef STRUCTURE_OVERLAY_H
#define STRUCTURE_OVERLAY_H

// Overlay structures: an x-z geometry (x across the layers, z the propagation axis) as
// a list of simple shapes placed one after another on a uniform background. Where
// shapes overlap, the shape placed last wins; shape boundaries belong to the shape.

#include <cstdio>

#include "structure/segwg.h"
#include "structure/waveguide.h"

// Shape types.
enum OvlType : int { HLAY = 0, VLAY = 1, RING = 2, DISK = 3, RECT = 4 };

// One shape. Field meanings by type:
// - HLAY: lbd <= x <= ubd; xo = zo = centre position.
// - VLAY: lbd <= z <= ubd; xo = zo = centre position.
// - RING: centre (xo, zo), inner radius lbd, outer radius ubd.
// - DISK: centre (xo, zo), radius ubd (lbd unused, 0).
// - RECT: lbd <= x <= ubd, xo <= z <= zo.
class Overlay
{
public:
    OvlType type;
    double eps;
    double n;
    double xo;
    double zo;
    double ubd;
    double lbd;

    // HLAY, eps 1, n 1, xo 0, zo 0, ubd 1, lbd -1.
    Overlay();
    // Layer (HLAY or VLAY) of index nc and thickness d centred at ofs.
    Overlay(OvlType t, double nc, double d, double ofs);
    // RING of index nc, outer radius r and width d centred at (ox, oz).
    Overlay(OvlType t, double nc, double r, double d, double ox, double oz);
    // DISK of index nc and radius r centred at (ox, oz).
    Overlay(OvlType t, double nc, double r, double ox, double oz);
    // RECT of index nc over rx along x and rz along z.
    Overlay(OvlType t, double nc, Interval rx, Interval rz);
    // (A type that does not fit the constructor ends with "Overlay: type".)

    // 1 when (x, z) lies in the shape, boundaries included.
    int inside(double x, double z) const;

    // Labelled text block (on any stream); read: stdout/stderr end with "Overlay: read".
    void write(FILE* dat) const;
    void read(FILE* dat);
};

// Shapes on a background: no shapes ovlvec[0..no-1] in the order of placement (no
// array when there are none). Copies are deep.
class OvlStruct
{
public:
    int no;
    double bgeps;
    double bgn;
    double lambda;
    Overlay* ovlvec;

    // No shapes, bgeps 1, bgn 1, lambda 1.
    OvlStruct();
    // No shapes, background permittivity b (index sqrt(|b|)), wavelength l.
    OvlStruct(double b, double l);
    OvlStruct(const OvlStruct& s);
    OvlStruct& operator=(const OvlStruct& s);
    ~OvlStruct();

    // no = 0, shapes freed.
    void clear();

    // Shape i, unchecked.
    Overlay& operator()(int i) { return ovlvec[i]; }
    const Overlay& operator()(int i) const { return ovlvec[i]; }

    // Appends a copy of o as the last shape.
    void place(Overlay o);

    // Permittivity and refractive index of the last-placed shape that holds (x, z),
    // else of the background.
    double eps(double x, double z) const;
    double n(double x, double z) const;

    // Mesh form (layers and rectangles only) and its segmented form.
    Circuit circuit() const;
    SegWgStruct segwgstruct() const;

    // Labelled text block; console form on stdout/stderr.
    void write(FILE* dat) const;
    void read(FILE* dat);
};

#endif
