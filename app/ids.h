// UI identifier numbers: each module's block of control numbers, window numbers and worker-task identifiers.
#pragma once

#include <string>
#include <vector>

// One module's block of control numbers.
struct IdsBlock {
  std::string module;  // module name in lower case; "framework" for the window frame's controls
  int start = 0;
  int count = 0;
};

// All blocks in number order. The numbers 41 to 53 belong to no block.
const std::vector<IdsBlock>& idsBlocks();
// First control number of a module's block, -1 for a module without block.
int idsBlockStart(const std::string& module);
// Number of identifiers of a module's block, 0 for a module without block.
int idsBlockCount(const std::string& module);
// The highest control number (1773).
int idsLastControl();
// Registers a module's identifiers, in declaration order, from its block start on. False (nothing
// registered) when the module has no block or the list does not have the block's length.
bool idsRegisterBlock(const std::string& module, const std::vector<std::string>& names);
// Registers the identifiers this folder knows: the framework block, the windows and the
// worker-task identifiers.
void idsRegisterFixed();
