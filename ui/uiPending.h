// Placeholder start page until the real one is built.
#pragma once

// Registers the placeholder start page's definition hook unless another module registered one.
void uiPendingRegister();
