#pragma once
#include "core/searchspec.h"

// The searches of the look-up dialogs. Keys are the pickers' control names
// and the request fields ("member", "purpose", "setyn", "acccheck",
// "product", "group").
namespace LookupSpecs {

SearchSpec member();
SearchSpec customer();
SearchSpec center();
SearchSpec product();
SearchSpec style();
SearchSpec category();
SearchSpec address();

} // namespace LookupSpecs
