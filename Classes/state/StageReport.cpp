/*
 * Holds one report, built on the first call and shared by reference.
 */
#include "state/StageReport.h"

StageReport& StageReport::last() {
    static StageReport report;
    return report;
}
