#include "platform/posix/cups_names.h"

#include <gtest/gtest.h>

namespace quelmar {
namespace {

struct UriCase {
  const char* queue;
  const char* uri;
  const char* deviceName;
};

class DeviceNameOfTest : public testing::TestWithParam<UriCase> {};

TEST_P(DeviceNameOfTest, FromTheDeviceUriAlone) {
  EXPECT_EQ(DeviceNameOf(GetParam().queue, GetParam().uri),
            GetParam().deviceName)
      << GetParam().uri;
}

INSTANTIATE_TEST_SUITE_P(
    PrintServers, DeviceNameOfTest,
    testing::Values(
        UriCase{"Laser", "ipp://printsrv/printers/Laser",
                "\\\\printsrv\\Laser"},
        UriCase{"q", "IPPS://PrintSrv/classes/Etage2", "\\\\PrintSrv\\Etage2"},
        UriCase{"q", "http://srv:631/printers/a", "\\\\srv:631\\a"},
        UriCase{"q", "http://srv:80/printers/a", "\\\\srv\\a"},
        UriCase{"q", "https://srv:443/printers/a", "\\\\srv\\a"},
        UriCase{"q", "ipp://srv:631/printers/a", "\\\\srv\\a"},
        UriCase{"q", "ipp://srv:8631/printers/a", "\\\\srv:8631\\a"},
        UriCase{"q", "ipp://user:pw@srv/printers/a", "\\\\srv\\a"},
        UriCase{"q", "ipp://srv/printers/a?waitjob=false", "\\\\srv\\a"},
        UriCase{"q", "ipp://srv/printers/Salle%20B%C3%A9", "\\\\srv\\Salle Bé"},
        UriCase{"q", "ipp://[fe80::1]:8631/printers/a",
                "\\\\[fe80::1]:8631\\a"},
        UriCase{"q", "smb://srv/Laser", "\\\\srv\\Laser"},
        UriCase{"q", "smb://GROUPE/srv/Laser", "\\\\srv\\Laser"},
        UriCase{"q", "smb://jean:secret@GROUPE/srv/Laser", "\\\\srv\\Laser"}));

INSTANTIATE_TEST_SUITE_P(
    LocalQueues, DeviceNameOfTest,
    testing::Values(UriCase{"PDF", "cups-pdf:/", "PDF"},
                    UriCase{"Usb", "usb://HP/LaserJet?serial=1", "Usb"},
                    UriCase{"Lpd", "lpd://srv/queue", "Lpd"},
                    UriCase{"Sock", "socket://10.0.0.5:9100", "Sock"},
                    UriCase{"Jobs", "ipp://srv/jobs/12", "Jobs"},
                    UriCase{"Deep", "ipp://srv/printers/a/b", "Deep"},
                    UriCase{"Bare", "ipp://srv/printers/", "Bare"},
                    UriCase{"NoHost", "ipp:///printers/a", "NoHost"},
                    UriCase{"BadPort", "ipp://srv:99999/printers/a", "BadPort"},
                    UriCase{"Slash", "ipp://srv/printers/a%5Cb", "Slash"},
                    UriCase{"Smb3", "smb://g/h/i/j", "Smb3"},
                    UriCase{"None", "", "None"}));

TEST(SharedPrinterTest, ParsesOnlyServerAndPrinter) {
  std::optional<SharedPrinter> printer = ParseSharedPrinter("\\\\srv\\Salle B");
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->server, "srv");
  EXPECT_EQ(printer->printer, "Salle B");
  for (const char* name :
       {"srv\\a", "\\\\srv", "\\\\srv\\", "\\\\\\a", "\\\\srv\\a\\b",
        "\\\\us@srv\\a", "\\\\srv/x\\a", "\\\\srv:port\\a", "\\\\srv:0\\a"})
    EXPECT_FALSE(ParseSharedPrinter(name)) << name;
}

TEST(SharedPrinterTest, UriRoundTripsToTheSameName) {
  for (const char* name : {"\\\\srv\\Laser", "\\\\srv:8631\\a",
                           "\\\\srv\\Salle Bé #2", "\\\\srv\\100%"}) {
    std::optional<SharedPrinter> printer = ParseSharedPrinter(name);
    ASSERT_TRUE(printer) << name;
    for (bool isClass : {false, true})
      EXPECT_EQ(DeviceNameOf("q", SharedPrinterUri(*printer, isClass)), name);
  }
  EXPECT_EQ(SharedPrinterUri({"srv:631", "a b"}, false),
            "ipp://srv/printers/a%20b");
  EXPECT_EQ(SharedPrinterUri({"srv", "Etage"}, true),
            "ipp://srv/classes/Etage");
}

// Each printer has one name and one queue, whatever the spelling; "." and
// ".." name a printer, never a folder of the server.
TEST(SharedPrinterTest, OneNameAndOneQueueWhateverTheSpelling) {
  std::optional<SharedPrinter> withPort =
      ParseSharedPrinter("\\\\printsrv1:631\\Laser");
  ASSERT_TRUE(withPort);
  EXPECT_EQ(withPort->server, "printsrv1");
  EXPECT_EQ(QueueNameFor(*withPort, {"Laser"}), "Laser@printsrv1");
  EXPECT_EQ(ParseSharedPrinter("\\\\[::1]:631\\a")->server, "[::1]");
  for (const char* dots : {".", ".."}) {
    std::optional<SharedPrinter> printer =
        ParseSharedPrinter(std::string("\\\\srv\\") + dots);
    ASSERT_TRUE(printer) << dots;
    const std::string uri = SharedPrinterUri(*printer, false);
    EXPECT_EQ(uri.find("/."), std::string::npos) << uri;
    EXPECT_EQ(DeviceNameOf("q", uri), std::string("\\\\srv\\") + dots);
  }
  EXPECT_EQ(QueueNameFor({"srv", "."}, {}), "_");
  EXPECT_EQ(QueueNameFor({"srv", ".."}, {}), "__");
  EXPECT_EQ(LocalQueueUri(".."), "ipp://localhost/printers/%2E%2E");
}

TEST(SharedPrinterTest, AddressOfTheServerPart) {
  EXPECT_EQ(AddressOf("srv").host, "srv");
  EXPECT_EQ(AddressOf("srv").port, 631);
  EXPECT_EQ(AddressOf("srv:8631").port, 8631);
  EXPECT_EQ(AddressOf("[::1]:8631").host, "::1");
  EXPECT_EQ(AddressOf("[::1]").port, 631);
  EXPECT_FALSE(AddressOf("srv").portGiven);
  EXPECT_TRUE(AddressOf("srv:631").portGiven);
  EXPECT_TRUE(AddressOf("[::1]:8631").portGiven);
}

// The queue of an SMB printer names it again, accents and blanks included.
TEST(SmbShareUriTest, RoundTripsToTheSameName) {
  EXPECT_EQ(SmbShareUri("winsrv", "Salle Été"),
            "smb://winsrv/Salle%20%C3%89t%C3%A9");
  for (const char* share : {"Laser", "Salle Été", "100%", "a#b?c/d"}) {
    const std::string name = std::string("\\\\winsrv\\") + share;
    const std::string uri = SmbShareUri("winsrv", share);
    EXPECT_EQ(DeviceNameOf("q", uri), name) << uri;
    EXPECT_EQ(uri.find_first_of(" #?", 6), std::string::npos) << uri;
  }
}

TEST(QueueNameForTest, SanitisedThenMadeUnique) {
  EXPECT_EQ(QueueNameFor({"srv", "Laser"}, {}), "Laser");
  EXPECT_EQ(QueueNameFor({"srv", "Salle B/é#1"}, {}), "Salle_B___1");
  EXPECT_EQ(QueueNameFor({"srv", "a.b_c-d"}, {"x"}), "a.b_c-d");
  EXPECT_EQ(QueueNameFor({"srv2", "Laser"}, {"laser"}), "Laser@srv2");
  EXPECT_EQ(QueueNameFor({"srv:8631", "Laser"}, {"Laser"}), "Laser@srv_8631");
  EXPECT_EQ(QueueNameFor({"srv", "Laser"}, {"LASER", "laser@SRV"}),
            "Laser@srv-2");
  EXPECT_EQ(
      QueueNameFor({"srv", "Laser"}, {"Laser", "Laser@srv", "Laser@srv-2"}),
      "Laser@srv-3");
}

TEST(LocalQueueUriTest, EncodesTheQueueName) {
  EXPECT_EQ(LocalQueueUri("Laser@srv"), "ipp://localhost/printers/Laser%40srv");
}

}  // namespace
}  // namespace quelmar
