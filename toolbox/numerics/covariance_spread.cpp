// Spreads a covariance matrix of the free parameters over the full parameter
// set. Kept for completeness of the numerical family; no toolbox mode calls it.
#include "toolbox/numerics/covariance_spread.h"

void spread_covariance(DoubleMatrix& covar, int ma, const IntVector& ia, int mfit) {
    IntVector place = ivector(1, mfit);
    int nfree = 0;
    for (int j = 1; j <= ma && nfree < mfit; ++j)
        if (ia[j] != 0) place[++nfree] = j;
    DoubleMatrix compact = double_matrix(1, nfree, 1, nfree);
    for (int a = 1; a <= nfree; ++a)
        for (int b = 1; b <= nfree; ++b) compact[a][b] = covar[a][b];
    for (int i = 1; i <= ma; ++i)
        for (int j = 1; j <= ma; ++j) covar[i][j] = 0.0;
    for (int a = 1; a <= nfree; ++a)
        for (int b = 1; b <= nfree; ++b) covar[place[a]][place[b]] = compact[a][b];
}
