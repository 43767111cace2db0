// Program entry of QuvShell, the developer console.
#include "console/shell.h"

int main() {
  return runShellConsole();
}
