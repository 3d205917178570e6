// Final re-simulation with the fitted parameters: the predicted breakthrough
// curve and recovery at every print interval, and in KEBRO-FIT the sorbed
// profile of each data set at the end of its pulse.
#include "capacity.hpp"
#include "fit.hpp"
#include "recio.hpp"

namespace fitting {

namespace {

void profile_heading(int set) {
    recio::write<"(//' ',72('*')//' ',TR25,' DATA SET #  ',I3/' ',TR21,'MAXIMUM ATRAZINE ADSORBED'//"
                 "' ',72('*')//' ',TR1,' COLUMN  EQUIL  KINETIC  KINETIC  KINETIC  IRREV   OCCUPIED'/"
                 "TR2,' LENGTH  PHASE  PHASE 1  PHASE 2  PHASE 3   SINK     SITES'/TR2,"
                 "'          SE      S1       S2       S3      SIR       '/' ',TR3,'CM',TR3,22('-'),"
                 "'MG/KG',18('-')/)">(6, set);
}

// The report point of each step of the re-simulation.
class FinalRows final : public StepReport {
public:
    FinalRows(const Config& cfg, f32 TPRINT) : kebro_(cfg.build == Build::KEBRO_FIT), TPRINT_(TPRINT) {}

    void at_step(State& S, ColumnRun& R) override {
        // One row when the step is the one of the next print time.
        const double due = double(S.TNEXT) / double(S.DT);
        if (deck::int_fits(due) && R.ITS == static_cast<int>(due)) {
            const f32 VV0 = (S.TNEXT * R.WFLX) / S.PVOL;
            const f32 PRED = R.CMN[S.NZ + 1] / R.CS;
            recio::write<"(3(F10.5,TR2))">(6, VV0, PRED, fitting::RECOVERY(S, R));
            S.TNEXT = S.TNEXT + TPRINT_;
        }
        // KEBRO-FIT keeps the sorbed profile at the last step of the pulse.
        if (kebro_ && R.ITS == R.IPEC) {
            if (S.NZ + 1 > MAXPROF) recio::beyond_capacity("nodes of the final profile tables");
            for (int i = 1; i <= S.NZ + 1; ++i) {
                S.PEPROF[1][R.JSET][i] = S.SE[i];
                S.PEPROF[2][R.JSET][i] = S.S1N[i];
                S.PEPROF[3][R.JSET][i] = S.S2N[i];
                S.PEPROF[4][R.JSET][i] = S.S3N[i];
                S.PEPROF[5][R.JSET][i] = S.SIRN[i];
            }
        }
    }

private:
    bool kebro_;
    f32 TPRINT_;
};

}  // namespace

void FINAL(State& S, const Config& cfg, const Params& X, f32 TPRINT) {
    if (double(TPRINT) == 0) return;
    recio::write<"(/////' ',72('*')/TR4,'V/V0',TR5,'PREDICTED',TR4,'RECOVERY')">(6);
    S.TNEXT = TPRINT;
    FinalRows rows(cfg, TPRINT);
    COLUMN_RUN(S, cfg, X, S.FIN, cfg.final_tol, rows);
    if (cfg.build != Build::KEBRO_FIT) return;
    for (int k = 1; k <= S.DSET; ++k) {
        profile_heading(k);
        if (S.NZ + 1 > MAXPROF) recio::beyond_capacity("nodes of the final profile tables");
        for (int i = 1; i <= S.NZ + 1; ++i) {
            const f32 SE = S.PEPROF[1][k][i], S1 = S.PEPROF[2][k][i], S2 = S.PEPROF[3][k][i];
            const f32 S3 = S.PEPROF[4][k][i], SIR = S.PEPROF[5][k][i];
            const f32 occupied = (double(SE) + S1 + S2 + S3 + SIR) / X[4];
            PROFILE_ROW((i - 1) * double(S.DZ), SE, S1, S2, S3, SIR, occupied);
        }
    }
}

}  // namespace fitting
