// main() for the window's test programs: a private loopback-only network
// (so that no mistake can put a datagram on a real network), the offscreen
// platform unless another is asked for, and one QApplication for all tests.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "support/private_network.h"

int main(int argc, char** argv) {
  vorlanth::testing::EnterPrivateNetwork(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
