// Column kernels shared by the column programs: the tridiagonal solve of one
// pass and the trapezoid integral of a nodal profile.  Arrays are indexed from
// 1, as the node and row formulas are; element 0 is never touched.
#pragma once

namespace column {

// TRIDM: Thomas elimination without pivoting of
//   SUBD(i)·x(i−1) + DIAG(i)·x(i) + SUPD(i)·x(i+1) = RHS(i),  i = 1..N.
// On return RHS holds x, DIAG the eliminated pivots and SUBD(i ≥ 2) the
// multipliers; SUPD is unchanged.  A zero pivot gives inf/NaN, not a trap.
template <class A, class B>
void TRIDM(A& DIAG, const B& SUPD, A& SUBD, A& RHS, int N) {
    for (int i = 2; i <= N; ++i) {
        SUBD[i] = SUBD[i] / DIAG[i - 1];
        DIAG[i] = DIAG[i] - SUBD[i] * SUPD[i - 1];
    }
    for (int i = 2; i <= N; ++i) RHS[i] = RHS[i] - SUBD[i] * RHS[i - 1];
    RHS[N] = RHS[N] / DIAG[N];
    for (int i = N - 1; i >= 1; --i) RHS[i] = (RHS[i] - SUPD[i] * RHS[i + 1]) / DIAG[i];
}

// INTEG: cumulative trapezoid rule over equally spaced nodes,
//   G(1) = 0,  G(i) = (F(i−1) + F(i))·DZ/2 + G(i−1).
template <class F, class G>
void INTEG(double DZ, const F& f, G& g, int N) {
    double H = DZ / 2;
    double S = 0;
    g[1] = 0;
    for (int i = 2; i <= N; ++i) {
        S = (f[i - 1] + f[i]) * H + S;
        g[i] = S;
    }
}

}  // namespace column
