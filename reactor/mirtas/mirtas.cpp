// MIRTAS: deck, report, plot files and the Langmuir batch time step.
#include "mirtas.hpp"

#include <string>

#include "capacity.hpp"
#include "step_size.hpp"

namespace mirtas {

State st;

// Banner of the report and the console.
void banner(int unit) {
    recio::write<"(////TR2,'*****************************************************************'//TR2,'                  Langmuir Kinetics - Batch'//TR2,'*****************************************************************'//TR2,'          NUMERICAL SIMULATION OF SOLUTE RETENTION '//TR12,''//TR17,'  LANGMUIR KINETIC INTERACTIONS'////TR3,'*****************************************************************')">(
        unit);
}

// Deck head: title, case count, observation count, second title and the
// observation times (whole hours), echoed; then the headers of both plot files.
void read_head() {
    recio::read<"(A80)">(DECK, st.TITLE);
    recio::write<"(A80)">(REPORT, st.TITLE);
    recio::read<"(TR50,I3)">(DECK, st.NCASE, st.NOBS);
    recio::write<"(TR5,21I4)">(REPORT, st.NCASE, st.NOBS);
    if (st.NOBS > MAXOBS)
        recio::beyond_capacity("NOBS = " + std::to_string(st.NOBS) + " observation times, above " +
                               std::to_string(MAXOBS));
    recio::read<"(A80)">(DECK, st.TITLE);
    recio::write<"(A80)">(REPORT, st.TITLE);
    // A count of zero (or less) still takes the line and passes over it.
    recio::read<"(TR10,10(I4,TR3))">(DECK, recio::items(st.TOBS, 1, st.NOBS));
    recio::write<"(TR10,10(I4,TR3))">(REPORT, recio::items(st.TOBS, 1, st.NOBS));

    // One count per plot column: case, time, C and ST.
    recio::write<"(TR5,21I4)">(PLOT, st.NCASE, st.NCASE, st.NCASE, st.NCASE);
    // The observation plot: CS and a C, ST pair per observation time.
    if (st.NCASE >= 2) {
        recio::Writer w(PLOT2, recio::fmt<"(TR5,21I4)">);
        for (int j = 1; j <= 2 * st.NOBS + 1; ++j) w << st.NOBS;
    } else {
        recio::write<"(TR5,21I4)">(PLOT2, 0, 0);
    }
}

// One case: its title, batch, start, rates and schedule, echoed.
void read_case() {
    recio::read<"(A80)">(DECK, st.TITLE);
    recio::write<"(A80)">(REPORT, st.TITLE);
    recio::read<"(TR50,E10.6)">(DECK, st.TH, st.ROU);
    recio::read<"(TR50,E10.6)">(DECK, st.CS, st.S, st.R.CAP);
    recio::read<"(TR50,E10.6)">(DECK, st.R.K1, st.R.K2);
    recio::read<"(TR50,E10.6)">(DECK, st.R.KS);
    recio::read<"(TR50,E10.6)">(DECK, st.TPRINT, st.TTOTAL);
    recio::list_write(recio::CONSOLE);
    recio::write<"(//TR2,'INPUT PARAMETERS  :'//TR5,'1.   MOISTURE CONTENT,CM3/CM3           (TH)   =',F10.5/TR5,'2.   BULK DENSITY,G/CM3                (ROU)   =',F10.5/TR5,'3.   INPUT CONCENENTRATION,PPM          (CS)   =',F10.5/TR5,'4.   INITIAL AMOUNT SORBED BY SOIL,MG/KG (S)   =',F10.5/TR5,'5.   TOTAL  SORPTION SITES              (ST)   =',F10.5/TR5,'6.   FORWARD RATE REACTION, K1,HR-1     (K1)   =',F10.5/TR5,'7.   BACKWARD RATE REACTION, K2,HR-1    (K2)   =',F10.5/TR5,'8.   IRREVERSIBLE REACTION RATE,KS,HR-1 (KS)   =',F10.5/TR5,'9.   TOTAL SIMULATION TIME,HRS       (TTOTAL)  =',F10.5/TR4,'10.   PRINTOUT  DESIRED,HRS           (TPRINT)  =',F10.5////)">(
        REPORT, st.TH, st.ROU, st.CS, st.S, st.R.CAP, st.R.K1, st.R.K2, st.R.KS, st.TTOTAL,
        st.TPRINT);
}

// Start of a case: the solute of the batch (in solution and initially sorbed,
// per cm3), the fixed site split, the step and the print schedule.
void init_case() {
    st.TOTINI = st.TH * st.CS + st.ROU * st.S;
    st.R.K3 = 0;
    st.R.K4 = 0;
    st.R.FSITE = 1.0;
    st.DT = reactor::step_size(st.TPRINT);
    st.SIR = 0;
    st.S2 = 0;
    st.S1 = st.S;
    st.S1N = st.S1;
    st.S2N = 0;
    st.C = st.CS;
    st.CN = st.CS;
    const std::string in_case = " in case " + std::to_string(st.ICASE);
    st.NPRINT = deck::checked_int(st.TPRINT / st.DT + 0.5, "NPRINT beyond 32 bits" + in_case);
    st.NTOTAL = deck::checked_int(st.TTOTAL / st.DT + 0.5, "NTOTAL beyond 32 bits" + in_case);
    if (st.NPRINT < 1)
        recio::beyond_capacity("NPRINT below 1 (TPRINT under DT/2)" + in_case);
    st.NLOOP = st.NTOTAL / st.NPRINT;
}

// Console notice and the three heading lines of the result table.
void headings() {
    recio::list_write(recio::CONSOLE, "----------- Initial Conditions Completed -----");
    recio::list_write(recio::CONSOLE, "-----------Execution Begins---------");
    recio::list_write(recio::CONSOLE, "----------------Please  Wait------------");
    recio::write<"(TR3,'TIME',TR5,'CONCENTR.',T27,' FILLED ',T38,'VACAANT',T49,' IRREV.',T60,' MASS')">(
        REPORT);
    recio::write<"(T28,'SITES ',T38,'SITES ',T50,'SINK',T61,'BALANCE')">(REPORT);
    recio::write<"(TR3,'(hr)',T14,'(PPM)',T29,'(MG)',T39,'(MG)',T50,'(MG)',T62,'(%)')">(REPORT);
}

// One time step DT of the closed batch (concentrations ppm, sorbed mg/kg):
//   dSIR/dt = KS·WSR·C                       explicit, one increment
//   dS1/dt  = WSR·K1·C·VAC1 − K2·S1          time-centred backward term
//   C       = CS − (S1 + S2 + SIR − S)·ROU/TH   the solute balance of the batch
// and the recording of the next observation time once it is reached.
void step() {
    State& s = st;
    s.T = s.T + s.DT;
    s.VAC1 = s.R.FSITE * s.R.CAP - s.S1;
    s.VAC2 = (1.0 - s.R.FSITE) * s.R.CAP - s.S2;
    s.SIR = ((s.DT * s.R.KS) * (s.TH / s.ROU)) * s.C + s.SIR;
    const double A1 = (s.C + s.CN) * 0.5 * s.VAC1;
    const double A2 = (s.C + s.CN) * 0.5 * s.VAC2;
    s.S1N = ((s.TH / s.ROU) * s.R.K1 * A1 - (s.S1 + s.S1N) * s.R.K2 / 2.0) * s.DT + s.S1;
    s.S2N = ((s.TH / s.ROU) * s.R.K3 * A2 - (s.S2 + s.S2N) * s.R.K4 / 2.0) * s.DT + s.S2;
    // The initially sorbed S belongs to the batch: only what the soil took up
    // beyond it has left the solution.
    s.CN = s.CS - (((s.S1N + s.S2N + s.SIR) - s.S) * s.ROU) / s.TH;
    s.C = s.CN;
    s.S1 = s.S1N;
    s.S2 = s.S2N;
    s.ST = s.S1 + s.S2 + s.SIR;
    // At most one observation per step; a time already passed is taken at once.
    if (s.IOBS <= s.NOBS && static_cast<double>(s.TOBS[s.IOBS]) - s.T <= s.DT / 2) {
        s.CREC[s.IOBS] = s.C;
        s.SREC[s.IOBS] = s.ST;
        s.IOBS = s.IOBS + 1;
    }
}

// After print interval k: the balance (percent of the solute present at the
// start) and the result row on the plot file, the console and the report.
void print_rows(int k) {
    st.MB = (st.TH * st.C + (st.S1 + st.S2 + st.SIR) * st.ROU) * 100 / st.TOTINI;
    const double TIME = k * st.TPRINT;
    recio::list_write(recio::CONSOLE, "-----------Execution Continues------");
    recio::list_write(recio::CONSOLE, "------------Please  Wait------------");
    recio::write<"(F7.2,12F10.3)">(PLOT, static_cast<float>(st.ICASE), TIME, st.C, st.ST);
    recio::write<"(TR1,F8.2,F12.4,TR1,F12.4,5F11.4)">(recio::CONSOLE, TIME, st.C, st.S1, st.VAC1,
                                                       st.SIR, st.MB);
    recio::write<"(TR1,F8.2,F12.4,TR1,F12.4,5F11.4)">(REPORT, TIME, st.C, st.S1, st.VAC1, st.SIR,
                                                       st.MB);
}

// End of a case: its observation row (only when the deck has several cases)
// and the closing line of the report.
void case_end() {
    if (st.NCASE >= 2) {
        recio::Writer w(PLOT2, recio::fmt<"(F7.2,12F10.3)">);
        w << st.CS;
        for (int j = 1; j <= st.NOBS; ++j) w << st.CREC[j] << st.SREC[j];
    }
    recio::write<"(//TR7,'  SIMULATION COMPELTED FOR THIS CASE'//)">(REPORT);
}

void closing() {
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------Requested Simulations Completed--------------");
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------   KOLDAR Program Terminated Successfully -----");
    recio::list_write(recio::CONSOLE);
    recio::list_write(recio::CONSOLE, "------   THANK YOU FOR USING KOLDAR ---------");
}

}  // namespace mirtas
