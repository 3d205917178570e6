// Report, console and plot-file formats of VELK-MIXED, exactly as the reports
// print them (labels and their spellings included).  Each is parsed once, at
// compile time.
#pragma once

#include "recio.hpp"

namespace velk::fmt {

// Banner of every case (report) and of the run (console).
inline constexpr const recio::Format& BANNER = recio::fmt<
    "(//TR7,'**************************************************************'//TR7,"
    "'            Two-Compartment VELK with Flow Interruptions      '//TR7,"
    "'**************************************************************'//TR7,"
    "'       Developed Based on Mulch Residue as a fraction  '//TR7,"
    "'                             In                              '//TR7,"
    "'      RETENTION OF HERBICIDES during Tranpsort IN SOIL       '//TR7,"
    "'                            UNDER                            '//TR7,"
    "'                 STEADY WATER FLOW CONDITIONS            '/TR7,"
    "'**************************************************************'//)">;

// Column parameters: TH, ROU, COL, WFLX, CI, CS, D, IT (deck value), VPULSE, VTOTAL, VPRINT.
inline constexpr const recio::Format& COLUMN_ECHO = recio::fmt<
    "(/TR2,'COULMN PARAMETERS  :'//TR5,'1.   MOISTURE CONTENT,CM3/CM3           (TH)   ='"
    ",F10.5/TR5,'2.   BULK DENSITY,G/CM3                (ROU)   =',F10.5/TR5,"
    "'3.   COLUMN LENGTH,CM                  (COL)   =',F10.5/TR5,"
    "'4.   WATER FLUX,CM/HOUR               (WFLX)   =',F10.5/TR5,"
    "'5.   INITIAL CONCENTRATION,MG/L         (CI)   =',F10.5/TR5,"
    "'6.   CONCEN.IN INPUT PULSE,MG/L         (CS)   =',F10.5/TR5,"
    "'7.   DISPERSION COEFFICIENT.,CM2/HOUR    (D)   =',F10.5/TR5,"
    "'8.   NUMBER OF ITERATIONS                (IT)  =',I10//TR5,"
    "'9.    INPUT PULSE DURATION,PV       (VPULSE)   =',F10.5/TR4,"
    "'10.   TOTAL SIMULATION TIME,PV       VTOTAL)   =',F10.5/TR4,"
    "'11.   PRINTOUT TIME DESIRED,PV      (VPRINT)   =',F10.5///)">;

// FRAC and fraction 1: FRAC, K1, K2, NS2 ("(W)"), K3, K4, NS1 ("(U)"), KS, K5, K6, KD, NEQ.
inline constexpr const recio::Format& FRACTION1_ECHO = recio::fmt<
    "(/'INPUT PARAMETERS:-'//TR5,'   COMPONENT FRACTION     (FRAC)        =',F10.5//TR5,"
    "'INPUT PARAMETERS - FRACTION 1'//TR5,"
    "'1.   FORWARD RATE REACTION, K1,HR-1     (K1)   =',F10.5/TR5,"
    "'2.   BACKWARD RATE REACTION, K2,HR-1    (K2)   =',F10.5/TR5,"
    "'3.   NONLINEAR KINETIC PARAMETER , W,    (W)   =',F10.5/TR5,"
    "'4.   FORWARD RATE REACTION, K3,HR-1     (K3)   =',F10.5/TR5,"
    "'5.   BACKWARD RATE REACTION, K4,HR-1    (K4)   =',F10.5/TR5,"
    "'6.   NONLINEAR KINETIC PARAMETER , U,    (U)   =',F10.5/TR5,"
    "'7.   IRREVERSIBLE REACTION RATE,KS,HR-1 (KS)   =',F10.5/TR5,"
    "'8.   FORWARD RATE REACTION, K5,HR-1     (K5)   =',F10.5/TR5,"
    "'9.   BACKWARD RATE REACTION, K6,HR-1    (K6)   =',F10.5/TR4,"
    "'10.   DISTRIBUTION COEFFICIENT FOR EQUILIBRIUM'/TR4,"
    "'           SORPTION, KD, CM3/G           (KD)   =',F10.5/TR4,"
    "'11.   NONLINEAR PARAMETER FOR EQULIBRIUM'/TR4,"
    "'           MECHANISM, NEQ               (NEQ)  =',F10.5////)">;

// Fraction 2: K1, K2, NS2, K3, K4, NS1, KS, K5, K6, KD, NEQ.
inline constexpr const recio::Format& FRACTION2_ECHO = recio::fmt<
    "(/'INPUT PARAMETERS - FRACTION 2'//TR5,"
    "'1.   FORWARD RATE REACTION, K1,HR-1     (K1)   =',F10.5/TR5,"
    "'2.   BACKWARD RATE REACTION, K2,HR-1    (K2)   =',F10.5/TR5,"
    "'3.   NONLINEAR KINETIC PARAMETER , W,    (W)   =',F10.5/TR5,"
    "'4.   FORWARD RATE REACTION, K3,HR-1     (K3)   =',F10.5/TR5,"
    "'5.   BACKWARD RATE REACTION, K4,HR-1    (K4)   =',F10.5/TR5,"
    "'6.   NONLINEAR KINETIC PARAMETER , U,    (U)   =',F10.5/TR5,"
    "'7.   IRREVERSIBLE REACTION RATE,KS,HR-1 (KS)   =',F10.5/TR5,"
    "'8.   FORWARD RATE REACTION, K5,HR-1     (K5)   =',F10.5/TR5,"
    "'9.   BACKWARD RATE REACTION, K6,HR-1    (K6)   =',F10.5/TR4,"
    "'10.   DISTRIBUTION COEFFICIENT FOR EQUILIBRIUM'/TR4,"
    "'           SORPTION, KD, CM3/G           (KD)   =',F10.5/TR4,"
    "'11.   NONLINEAR PARAMETER FOR EQULIBRIUM'/TR4,"
    "'           MECHANISM, NEQ               (NEQ)   =',F10.5////)">;

// DZ and DT as the run uses them.
inline constexpr const recio::Format& INCREMENTS_ECHO = recio::fmt<
    "(TR2,'THE INCREMENTS USED WERE :'//TR5,"
    "'1. SIMULATION DEPTH INTERVAL,CM     (DZ)   =',F10.5/TR5,"
    "'2. INCERMENTAL TIME STEP,HOUR       (DT)   =',F10.5///)">;

// One flow interruption: its number, VSTOPF, STOPDURA.
inline constexpr const recio::Format& STOP_ECHO = recio::fmt<
    "(/TR8,'A. STOP FLOW NUMBER                    NF) =',I10/TR8,"
    "'B. INITIATION OF STOP FLOW, P.V.  (VSTOPF) =',F10.5/TR8,"
    "'C. DURATION OF STOP FLOW,HRS   (STOPDURA) =',F10.5////)">;

// Column titles of the plot rows, sent to unit 3.
inline constexpr const recio::Format& UNIT3_HEADING = recio::fmt<
    "(TR9,' CASE   ',TR7,'TOTAL TIME',TR5,'   V/V0   ','    C/C0')">;

// Start of a flow interruption (report).
inline constexpr const recio::Format& STOPFLOW_BEGINS = recio::fmt<
    "(/////////TR2,'Subroutine  S T O P    F L O W  BEGINS'//)">;

// End of a flow interruption (report).
inline constexpr const recio::Format& STOPFLOW_OUTPUT = recio::fmt<
    "(///'OUTPUT IMMEDIATELY FOLLOWING STOPFLOW'//)">;

// Completion of a flow interruption (console, then report).
inline constexpr const recio::Format& STOPFLOW_COMPLETED = recio::fmt<
    "(/////////TR2,'S T O P      F L O W      C O M P L E T E D '//)">;

// Effluent block: T, TFLOW, VV0, CREL.
inline constexpr const recio::Format& EFFLUENT_BLOCK = recio::fmt<
    "(/////TR2,'TOTAL S I M U L A T I O N   T I M E  (HRS) =',F8.2//TR2,"
    "'T O T A L   TIME  OF  F L O W  (HRS) =',F8.2//TR2,'PORE VOLUMES (V/V0) =',F10.2,TR2"
    ",'REL. CONCENTRATION (C/C0) =',F8.4//)">;

// Heading of the profile table of fraction 1.
inline constexpr const recio::Format& PROFILE1_HEADING = recio::fmt<
    "(//' ',72('*')//' ',TR20,'  FRACTION  1 '//' ',TR20,'CONCENTRATION DISTRIBUTION'//"
    "' ',72('*')//' ',TR1,"
    "'DEPTH   SOLUTION   EQUIL   KINETIC   KINETIC   KINETIC  IRREV. TOTAL'/TR10,'CONC.',"
    "TR4,'PHASE   PHASE 1   PHASE 2   PHASE 3    SINK    SORBED '/"
    "'   Z        C        SE       S1        S2       S3       SIR    S  '//TR1,' CM ',"
    "TR2,'--MG/L--',TR2,'------------------------MG/KG-------------------------'/)">;

// Heading of the profile table of fraction 2.
inline constexpr const recio::Format& PROFILE2_HEADING = recio::fmt<
    "(///' ',72('*')//' ',TR20,'  FRACTION  2 '//' ',TR20,'CONCENTRATION DISTRIBUTION'//"
    "' ',72('*')//' ',TR1,"
    "'DEPTH   SOLUTION   EQUIL   KINETIC   KINETIC   KINETIC  IRREV. TOTAL'/TR10,'CONC.',"
    "TR4,'PHASE   PHASE 1   PHASE 2   PHASE 3    SINK    SORBED '/"
    "'   Z        C        SE       S1        S2       S3       SIR    S  '//TR1,' CM ',"
    "TR2,'--MG/L--',TR2,'------------------------MG/KG-------------------------'/)">;

// Salt balance: TINPUT, SOL, SE1, S1T1, S2T1, S3T1, SIRT1, SE2, S1T2, S2T2, S3T2, SIRT2, EFFEL, MB.
inline constexpr const recio::Format& SALT_BALANCE = recio::fmt<
    "(/TR2,'S A L T   B A L A N C E :'//TR7,'TOTAL INPUT SOLUTE FROM PULSE      (MG)  =',"
    "F10.4/TR7,'TOTAL SOLUTE  SOIL SOLUTION PHASE  (MG)  =',F10.4/TR7,'FRACTION 1:'/TR7,"
    "'TOTAL SORBED IN (EQUILIB) PHASE SE (MG)  =',F10.4/TR7,"
    "'TOTAL SORBED IN (KINETIC) PHASE S1 (MG)  =',F10.4/TR7,"
    "'TOTAL SORBED IN (KINETIC) PHASE S2 (MG)  =',F10.4/TR7,"
    "'TOTAL SORBED IN (KINETIC) PHASE S3 (MG)  =',F10.4//TR7,"
    "'TOTAL SORBED IN IRREVERSIBLE PHASE Sirr (MG)=',F10.4//TR7,'FRACTION 2:'/TR7,"
    "'TOTAL SORBED IN (EQUILIB) PHASE SE (MG)  =',F10.4/TR7,"
    "'TOTAL SORBED IN (KINETIC) PHASE S1 (MG)  =',F10.4/TR7,"
    "'TOTAL SORBED IN (KINETIC) PHASE S2 (MG)  =',F10.4/TR7,"
    "'TOTAL SORBED IN (KINETIC) PHASE S3 (MG)  =',F10.4//TR7,"
    "'TOTAL SORBED IN IRREVERSIBLE PHASE Sirr (MG)=',F10.4//TR7,"
    "'TOTAL SOLUTE IN THE EFFLUENT       (MG)  =',F10.4///TR7,"
    "'MASS BALANCE (CALC.OUTPUT/INPUT)    (%)  =',F10.4/)">;

}  // namespace velk::fmt
