// Observed against predicted concentrations with their confidence bands (the
// report and the plot file), and the sorbed amounts per node of the immobile
// region that the last forward run of the fit left.
#include "fit.hpp"
#include "recio.hpp"

namespace fitting {

// Header goes to the report (unit 6) only. Each observation then gives a full row there and a
// short row of abscissa, observed and predicted in the plot file (unit 3), so both files list the
// observations in the same order 1..NOB.
void OBSERVATION_TABLE(State& S) {
    recio::write<"(/TR3,'V/V0',TR4,'OBS.',TR5,'PRED.',TR5,'DIFF.',TR5,'LCLM',TR4,'UCLM',TR3,"
                 "'RECV.%',TR4,'EREV %')">(6);
    for (int k = 1; k <= S.NOB; ++k) {
        // Observed minus predicted, so DIFF is positive where the model under-predicts.
        const f32 DIFF = S.COBS[k] - S.CSIM[k];
        recio::write<"(TR1,50(F10.4,TR2))">(6, S.TOBS[k], S.COBS[k], S.CSIM[k], DIFF, S.LCLM[k],
                                            S.UCLM[k], S.RECV[k], S.EREV[k]);
        recio::write<"(TR1,50(F10.4,TR2))">(3, S.TOBS[k], S.COBS[k], S.CSIM[k]);
    }
}

// Writes one node row of the profile table; the depth is rounded to single precision before it is
// written.
void PROFILE_ROW(double depth, f32 se, f32 s1, f32 s2, f32 s3, f32 sir, f32 last) {
    const f32 z = depth;
    recio::write<"(TR1,F6.1,TR1,F8.4,TR1,F7.4,TR1,F7.3,TR1,3(F8.3,TR1),F7.3,TR1,F7.2,TR1,F7.2)">(
        6, z, se, s1, s2, s3, sir, last);
}

// Writes rows for nodes 1..NZ+1 at depth (i−1)·DZ, e.g. DZ = 0.5 puts node 3 at 1.0 cm.
void SOIL_PROFILE(State& S, const Config& cfg) {
    const int N1 = S.NZ + 1;
    const bool kebro = cfg.build == Build::KEBRO_FIT;
    // The end-node copy below overwrites S's own arrays, so anything that reads them after this
    // sees the copied values.
    if (kebro) {
        recio::write<"(//' ',72('*')//' ',TR21,'ATRAZINE REMAIN IN SOIL PHASES'//' ',72('*')//' ',"
                     "TR1,' COLUMN  EQUIL  KINETIC  KINETIC  KINETIC  IRREV   OCCUPIED'/TR2,"
                     "' LENGTH  PHASE  PHASE 1  PHASE 2  PHASE 3   SINK     SITES'/TR2,"
                     "'          SE      S1       S2       S3      SIR       '/' ',TR3,'CM',TR3,"
                     "22('-'),'MG/KG',18('-')/)">(6);
        // The end nodes are shown with their inner neighbours' amounts.
        for (auto* a : {&S.SE, &S.S1N, &S.S2N, &S.S3N, &S.SIRN}) {
            (*a)[1] = (*a)[2];
            (*a)[N1] = (*a)[S.NZ];
        }
    } else {
        recio::write<"(//' ',72('*')//' ',TR21,'ATRAZINE REMAIN IN SOIL COLUMN'//' ',72('*')//' ',"
                     "TR1,' COLUMN  EQUIL  KINETIC  KINETIC  KINETIC  IRREV   TOTAL'/TR2,"
                     "' LENGTH  PHASE  PHASE 1  PHASE 2  PHASE 3   SINK   SORBED'/TR2,"
                     "'          SE      S1       S2       S3      SIR       '/' ',TR3,'CM',TR3,"
                     "22('-'),'MG/KG',22('-')/)">(6);
    }
    for (int i = 1; i <= N1; ++i) {
        // The five phases are summed in double and rounded only when stored in last.
        const double total = double(S.SE[i]) + S.S1N[i] + S.S2N[i] + S.S3N[i] + S.SIRN[i];
        // KEBRO-FIT divides the total by X(4) for its occupied-sites column; the other build shows
        // the total sorbed as is.
        const f32 last = kebro ? total / S.X[4] : total;
        PROFILE_ROW((i - 1) * double(S.DZ), S.SE[i], S.S1N[i], S.S2N[i], S.S3N[i], S.SIRN[i], last);
    }
}

}  // namespace fitting
