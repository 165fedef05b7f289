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
        UriCase{"q", "smb://jean:secret@GROUPE/srv/Laser", "\\\\srv\\Laser"},
        UriCase{"q", "smb://srv:445/a", "\\\\srv\\a"},
        UriCase{"q", "smb://srv:1445/a", "\\\\srv:1445\\a"},
        UriCase{"q", "ipps://srv:631/printers/a", "\\\\srv\\a"},
        UriCase{"q", "ipp://[::1]/printers/a", "\\\\[::1]\\a"}));

// Names that a URI must encode: each segment is decoded on its own, after
// the path is split ("%2F" is a character of the name, not a separator);
// a "%" not followed by two hexadecimal digits is a character too.
INSTANTIATE_TEST_SUITE_P(
    EncodedNames, DeviceNameOfTest,
    testing::Values(UriCase{"q", "ipp://srv/printers/a%2Fb", "\\\\srv\\a/b"},
                    UriCase{"q", "ipp://srv/printers/100%25", "\\\\srv\\100%"},
                    UriCase{"q", "ipp://srv/printers/100%", "\\\\srv\\100%"},
                    UriCase{"q", "ipp://srv/printers/a%zz", "\\\\srv\\a%zz"},
                    UriCase{"q", "ipp://srv/printers/%2E", "\\\\srv\\."},
                    UriCase{"q", "ipp://srv/printers/%2E%2E", "\\\\srv\\.."},
                    UriCase{"q",
                            "ipp://srv/printers/Salle%20%C3%89t%C3%A9%20%232",
                            "\\\\srv\\Salle Été #2"},
                    UriCase{"q", "smb://srv/a%23b%3Fc%2Fd", "\\\\srv\\a#b?c/d"},
                    UriCase{"q", "ipp://s%72v/printers/a", "\\\\srv\\a"}));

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
  for (const char* name :
       {"\\\\srv\\Laser", "\\\\srv:8631\\a", "\\\\srv\\Salle Bé #2",
        "\\\\srv\\100%", "\\\\srv\\a/b", "\\\\srv\\x?y#z", "\\\\srv\\%2F",
        "\\\\[::1]:8631\\a", "\\\\srv\\.", "\\\\srv\\.."}) {
    std::optional<SharedPrinter> printer = ParseSharedPrinter(name);
    ASSERT_TRUE(printer) << name;
    for (bool isClass : {false, true})
      EXPECT_EQ(DeviceNameOf("q", SharedPrinterUri(*printer, isClass)), name);
  }
  EXPECT_EQ(SharedPrinterUri({"srv:631", "a b"}, false),
            "ipp://srv/printers/a%20b");
  EXPECT_EQ(SharedPrinterUri({"srv", "Etage"}, true),
            "ipp://srv/classes/Etage");
  EXPECT_EQ(SharedPrinterUri({"srv", "a/b%"}, false),
            "ipp://srv/printers/a%2Fb%25");
  EXPECT_EQ(SharedPrinterUri({"[::1]:8631", "a"}, false),
            "ipp://[::1]:8631/printers/a");
  EXPECT_EQ(SharedPrinterUri({"srv", "Été"}, false),
            "ipp://srv/printers/%C3%89t%C3%A9");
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

TEST(SharedPrinterTest, OnePrinterNameDropsTheIppPort) {
  EXPECT_EQ(OnePrinterName("\\\\printsrv1:631\\Laser"), "\\\\printsrv1\\Laser");
  EXPECT_EQ(OnePrinterName("\\\\[::1]:631\\a"), "\\\\[::1]\\a");
  EXPECT_EQ(OnePrinterName("\\\\srv:631\\*"), "\\\\srv\\*");
  for (const char* name : {"\\\\srv:8631\\a", "\\\\srv\\a", "PDF local",
                           "\\\\srv:631\\a\\b", "\\\\srv:0\\a"})
    EXPECT_EQ(OnePrinterName(name), name);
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
  EXPECT_EQ(SmbShareUri("winsrv", ".."), "smb://winsrv/%2E%2E");
  for (const char* share : {"Laser", "Salle Été", "100%", "a#b?c/d", "."}) {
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
  EXPECT_EQ(LocalQueueUri("a b/c"), "ipp://localhost/printers/a%20b%2Fc");
  EXPECT_EQ(LocalQueuePpdResource("Bureau 2"), "/printers/Bureau%202.ppd");
}

}  // namespace
}  // namespace quelmar
