#pragma once

// Whether this build's catalogue, downloads and metrics answer from the local
// account instead of a backend: the engineering build made with the committed
// loopback values, which has no backend to talk to.
bool buildUsesLocalStandIns();
