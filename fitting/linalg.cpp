// LU solve and Gauss-Jordan inverse of the fit's scaled normal matrix.
#include "linalg.hpp"

#include <cmath>
#include <utility>

namespace fitting {

// Normal equations A·y = B (dimensionless, scaled by the parameters): Doolittle
// factorisation row by row of U and column by column of L, then forward and
// back substitution.  Every inner sum is a single-precision running sum.
void LUFAC(Mat& A, int N, Vec& B) {
    for (int K = 1; K <= N; ++K) {
        for (int I = K; I <= N; ++I) {
            f32 S = 0.0;
            for (int J = 1; J <= K - 1; ++J) S = A[K][J] * A[J][I] + S;
            A[K][I] = A[K][I] - S;
        }
        for (int I = K + 1; I <= N; ++I) {
            f32 S = 0.0;
            for (int J = 1; J <= K - 1; ++J) S = A[I][J] * A[J][K] + S;
            A[I][K] = (A[I][K] - S) / A[K][K];
        }
    }
    for (int K = 1; K <= N; ++K) {
        f32 S = 0.0;
        for (int J = 1; J <= K - 1; ++J) S = B[J] * A[K][J] + S;
        B[K] = B[K] - S;
    }
    for (int K = N; K >= 1; --K) {
        f32 S = 0.0;
        for (int J = N; J >= K + 1; --J) S = A[K][J] * B[J] + S;
        B[K] = (B[K] - S) / A[K][K];
    }
}

// Inverse of the scaled normal matrix (the covariance up to RMS²): each pass
// takes the largest remaining entry as pivot, brings it to the diagonal by a
// row interchange and clears its column; the column interchanges that undo
// the row interchanges are applied last, in reverse order.
void MATINV(Mat& A, int N) {
    std::array<int, MAXP + 1> IPIV{};
    std::array<int, MAXP + 1> swapped{};   // pivot column of each row interchange
    int nswap = 0;
    for (;;) {
        f32 BIG = -1.0;
        int IROW = 0;
        int ICOL = 0;
        for (int J = 1; J <= N; ++J) {
            if (IPIV[J] != 0) continue;
            for (int K = 1; K <= N; ++K) {
                if (IPIV[K] != 0) continue;
                f32 mag = std::fabs(double(A[J][K]));
                if (double(mag) > double(BIG)) {
                    BIG = mag;
                    IROW = J;
                    ICOL = K;
                }
            }
        }
        if (double(BIG) <= 0) break;
        IPIV[ICOL] = IROW;
        if (IROW != ICOL) {
            for (int L = 1; L <= N; ++L) std::swap(A[IROW][L], A[ICOL][L]);
            swapped[++nswap] = ICOL;
        }
        f32 R = 1 / double(A[ICOL][ICOL]);
        A[ICOL][ICOL] = 1.0;
        for (int L = 1; L <= N; ++L) A[ICOL][L] = R * A[ICOL][L];
        for (int K = 1; K <= N; ++K) {
            if (K == ICOL) continue;
            f32 Q = A[K][ICOL];
            A[K][ICOL] = 0.0;
            for (int L = 1; L <= N; ++L) A[K][L] = A[K][L] - Q * A[ICOL][L];
        }
    }
    for (int s = nswap; s >= 1; --s) {
        int ICOL = swapped[s];
        int IROW = IPIV[ICOL];
        for (int K = 1; K <= N; ++K) std::swap(A[K][IROW], A[K][ICOL]);
    }
}

}  // namespace fitting
