// Dense linear algebra of the fit, in single precision: the normal equations
// are solved by an LU factorisation without pivoting, and the covariance of
// the estimates comes from a Gauss-Jordan inverse with full pivoting.
//
// Matrices are held (row, column) from 1, the leading N x N part used.
#pragma once

#include "state.hpp"

namespace fitting {

using Mat = std::array<std::array<f32, MAXP + 1>, MAXP + 1>;
using Vec = std::array<f32, MAXP + 1>;

// Solves A·y = B in place: Doolittle factors L (unit diagonal, strictly below)
// and U (diagonal and above) overwrite A, y overwrites B.  No pivoting and no
// test of a zero pivot.
void LUFAC(Mat& A, int N, Vec& B);

// Inverse of A in place by Gauss-Jordan elimination with full pivoting.  A
// singular matrix stops the elimination when every remaining candidate is 0,
// leaving the columns pivoted so far inverted and undoing the interchanges.
void MATINV(Mat& A, int N);

}  // namespace fitting
