#include <iostream>

int main() {
  std::cerr << "qrvadmin: no command\n";
  return 2;
}
