// The program's entry in a browser tab: the machine powered on with the
// browser host behind it, then the program. The first wait returns control
// to the browser; the program then runs in the slices the host gives it.
#include "hosts/web/web_host.h"
#include "program/app/velmor.h"

int main() {
  UseWebHost();
  VelmorMain();
  return 0;
}
