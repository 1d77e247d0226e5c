// Temporary: the sub-menu demonstrations, to be written.
#include "demo/tour1/tour1.hpp"
namespace tour1 {
void option21() {}
void option22() {}
void option23() {}
void option31() {}
void option32() {}
void option41() {}
void option42() {}
void option51() {}
void option52() {}
void option53() {}
}  // namespace tour1
