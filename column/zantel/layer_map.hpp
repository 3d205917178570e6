// Mapping of a stack of soil layers onto the nodes of the depth grid
// (nodes 1..NZ+1, node i at depth (i − 1)·DX).  Arrays are indexed from 1.
#pragma once

// Layer ends come from column::layer_ends (layers.hpp), shared with VELKL.
#include "layers.hpp"

namespace zantel {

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
