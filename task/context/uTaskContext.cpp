#include "uTaskContext.h"

TProductTitle ProductTitle;
std::string DefaultRegionCode = "UU";
TTaskContext* CurrentTask = nullptr;
