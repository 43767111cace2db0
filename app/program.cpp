// Program entry of QUV: prepares the global resources and runs the main procedure.
#include "app/main.h"

int main() {
  return mainEntry();
}
