#pragma once

namespace kestros::soak {

// The resident memory of process `pid` in kilobytes (VmRSS), -1 when unknown.
long residentKilobytes(int pid);

} // namespace kestros::soak
