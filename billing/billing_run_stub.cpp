// Placeholder for the billing run until it lands: Begin in billing mode does nothing yet.
#include "billing/billing_run.h"

namespace billing {

void RunBilling(const std::vector<std::string>& /*selection*/, BillingType /*type*/) {}

}  // namespace billing
