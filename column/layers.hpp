// Layered-grid scheme of the layered column programs: a profile of NX soil
// layers laid onto the depth grid of nodes 1..NZ+1 (node J at depth (J − 1)·DZ).
// Arrays are indexed from 1 as the formulas are; element 0 is never touched.
// Generic free functions over any 1-based indexable arrays.
#pragma once

#include "capacity.hpp"

namespace column {

// Layer ends NB(L) = INT(S(L)/DZ + 0.5), L = 1..NX, S(L) = CL(1) + ... + CL(L)
// summed in layer order (CL in cm, DZ in cm): NB(L) is the last node of layer
// L, counted as depth intervals from the surface.  The caller takes
// NZ = NB(NX) and then sets NB(NX) to NZ + 1.  An end that does not fit in
// 32 bits is a deck beyond capacity.
template <class P, class E>
void layer_ends(const P& CL, int NX, double DZ, E& NB) {
    double S = 0;
    for (int L = 1; L <= NX; ++L) {
        S = S + CL[L];
        NB[L] = deck::checked_int(S / DZ + 0.5, "layer end (NB) beyond 32 bits");
    }
}

// LAYERS: spreads one layer value P(1..NX) onto the nodes Q.  Layer L fills
// nodes NB(L−1) + 2 to NB(L) (layer 1 from node 1); the interface node
// NB(L) + 1 below each of the first NLAST layers (NLAST = NX − 1) then gets
// the mean of the last node of layer L and the first node of layer L + 1.
// With NB(NX) = NZ + 1 the last layer reaches the bottom node.  A layer whose
// end equals the one above fills no node, so the mean may read node
// NB(L) + 2 filled by no layer (its prior value, zero in a fresh array) — for
// the last layer ends this is node NZ + 2: Q must hold one node beyond NZ + 1.
// Layer ends must not decrease.
template <class E, class P, class Q>
void LAYERS(const E& NB, const P& p, Q& q, int NX, int NLAST) {
    int JS = 1;
    for (int L = 1; L <= NX; ++L) {
        for (int J = JS; J <= NB[L]; ++J) q[J] = p[L];
        JS = NB[L] + 2;
    }
    for (int L = 1; L <= NLAST; ++L) q[NB[L] + 1] = (q[NB[L]] + q[NB[L] + 2]) / 2;
}

}  // namespace column
