// main() for test programs that open UDP ports: they run only inside a
// private, loopback-only network namespace.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/private_network.h"

int main(int argc, char** argv) {
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
