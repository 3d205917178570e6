// Mapping of a stack of soil layers onto the nodes of the depth grid
// (nodes 1..NZ+1, node i at depth (i − 1)·DX).  Arrays are indexed from 1.
#pragma once

#include "capacity.hpp"

namespace zantel {

// Layer ends: NB(l) = INT(S(l)/DX + 0.5), the number of depth intervals from
// the surface to the bottom of layer l, with S(l) = CL(1) + … + CL(l) summed
// in layer order (cm over cm).  An end that does not fit in 32 bits is a deck
// beyond capacity.  The caller checks the ends and closes the last one.
template <class P, class N>
void layer_ends(const P& CL, int NX, double DX, N& NB) {
    double S = 0;
    for (int l = 1; l <= NX; ++l) {
        S = S + CL[l];
        NB[l] = deck::checked_int(S / DX + 0.5, "layer end (NB) beyond 32 bits");
    }
}

// Layer of a node, for a walk over nodes in increasing order: layer 1 covers
// nodes 1 to NB(1) + 1 and layer l > 1 nodes NB(l − 1) + 2 to NB(l) + 1, so an
// interface node belongs to the layer above it.  The walk may skip nodes (a
// strided profile), so the index climbs as far as the node needs, never past
// the last layer.
struct LayerWalk {
    int l = 1;
    template <class N>
    int at(const N& NB, int NX, int i) {
        while (l < NX && i > NB[l] + 1) ++l;
        return l;
    }
};

}  // namespace zantel
