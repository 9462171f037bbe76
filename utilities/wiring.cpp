/*
 * Assigns two hooks through which other code opens these forms, so it must run before either is
 * used.
 */
#include "utilities/wiring.h"

#include "core/startup.h"
#include "jobs/korv2_menu.h"
#include "toolkit/toolkit.h"
#include "utilities/docs.h"
#include "utilities/utility_forms.h"

namespace utilities {

void wireUtilityForms() {
    core::loadCalendarHidden = LoadCalendarHidden;
    ShowHelpViewer = [] { tk::form<Docs>().Show(); };
}

}  // namespace utilities
