/*
 * Joins a product version to the format revision: "1.0" gives "1.0~q32-24".
 */
#include "net/wire/SimulationFormat.h"

namespace net::SimulationFormat {

std::string AdmissionVersion(std::string_view productVersion) {
  return std::string(productVersion) + "~q32-" + std::to_string(Revision);
}

}  // namespace net::SimulationFormat
