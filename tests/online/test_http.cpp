// HTTP client: the request a service endpoint becomes, its headers and cookies, the answer and the
// developer trace.
#include "online_test.h"

namespace {

using namespace onlinetest;

// Fixture for the request tests: every test gets a started portal and one registered service, so a
// call by the names "doroze" and "api" becomes https, then the host with its base path, a slash
// and the endpoint's file, as in /basis/api.php.
class HttpTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The portal has to run before its address is put into the service below.
    startPortal();
    HTTP_SERVICE& s = httpServices()["doroze"];
    s.zProtocol = "https";
    s.zHost = portal.address() + "/basis";
    s.mEndpoints = {{"api", "api.php"}, {"auth", "auth.php"}};
  }
};

// The first argument picks the action: 0 reads the kept cookies, 1 takes them from an answer's
// header text, 2 empties the store. It needs no server, hence no fixture.
TEST(HttpCookies, StoreFollowsTheAnswers) {
  resInit();  // the fixed expression that finds the cookies
  httpReset();
  EXPECT_EQ(httpCookies(0, "s", ""), "");
  httpCookies(1, "s", "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nX: y\r\nSet-Cookie:  b=2 \r\n\r\n");
  // Attributes after the first semicolon and blanks around the pair are dropped, and each pair is
  // closed with "; ", the last one too.
  EXPECT_EQ(httpCookies(0, "s", ""), "a=1; b=2; ");
  // No Set-Cookie: the kept cookies stay.
  httpCookies(1, "s", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n");
  EXPECT_EQ(httpCookies(0, "s", ""), "a=1; b=2; ");
  // Each answer that sets cookies replaces all of them; the header name in any case.
  httpCookies(1, "s", "HTTP/1.1 200 OK\nset-cookie: c=3; HttpOnly\n");
  EXPECT_EQ(httpCookies(0, "s", ""), "c=3; ");
  // A cookie set to "deleted" is dropped.
  httpCookies(1, "s", "SET-COOKIE: c=deleted; expires=Thu, 01 Jan 1970 00:00:00 GMT\r\nSet-Cookie: d=4\r\n");
  // The earlier c=3 is gone as well, since this answer replaced the whole set and its own c was
  // dropped.
  EXPECT_EQ(httpCookies(0, "s", ""), "d=4; ");
  // Services are kept apart, by exact name.
  EXPECT_EQ(httpCookies(0, "S", ""), "");
  EXPECT_EQ(httpCookies(2, "s", ""), "");
  EXPECT_EQ(httpCookies(0, "s", ""), "");
  // An unknown action gives an empty text, even with a cookie in the answer.
  EXPECT_EQ(httpCookies(7, "s", "Set-Cookie: e=5"), "");
}

TEST_F(HttpTest, GetSendsTheFourHeadersInOrderWithAnEmptyCookie) {
  fixture("api-liste", "[1]");
  EXPECT_EQ(httpRequest("doroze", "api", 0, "action=liste&x=1", 0), "[1]");
  EXPECT_EQ(httpRequest("doroze", "api", 0, "", 0), "nicht gefunden");  // 404 answers count
  std::vector<testservers::Request> r = requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].requestLine, "GET /basis/api.php?action=liste&x=1 HTTP/1.1");
  EXPECT_EQ(r[1].requestLine, "GET /basis/api.php HTTP/1.1");  // no "?" without data
  std::vector<std::string> names;
  for (const auto& [name, value] : r[0].headers) names.push_back(name);
  // Comparing the whole list fixes the order and also fails on any additional header. It shows too
  // that Cookie is sent although its value is empty.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Host", "User-Agent", "Accept-Charset", "Cookie", "Cache-Control"}));
  EXPECT_EQ(r[0].header("User-Agent"), "QUV " + sysVersion());
  EXPECT_EQ(r[0].header("Accept-Charset"), "utf-8");
  EXPECT_EQ(r[0].header("Cookie"), "");
  EXPECT_EQ(r[0].header("Cache-Control"), "no-cache");
  EXPECT_TRUE(r[0].body.empty());
}

TEST_F(HttpTest, PostCarriesTheDataAsFormBodyAndKeepsCookiesOnlyWhenAsked) {
  fixture("auth-login", "ok");
  fixture("auth-login.headers", "Set-Cookie: sid=abc; path=/\nSet-Cookie: lang=de");
  EXPECT_EQ(httpRequest("doroze", "auth", 1, "lgtype=login&a=%26", 0), "ok");
  // With 0 as the last argument the answer's cookies are not kept; the same request with 1 keeps
  // them.
  EXPECT_EQ(httpCookies(0, "doroze", ""), "");
  EXPECT_EQ(httpRequest("doroze", "auth", 1, "lgtype=login&a=%26", 1), "ok");
  EXPECT_EQ(httpCookies(0, "doroze", ""), "sid=abc; lang=de; ");
  httpRequest("doroze", "api", 0, "action=x", 0);
  std::vector<testservers::Request> r = requests();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].method, "POST");
  // The body arrives byte for byte: %26 is neither decoded nor encoded a second time.
  EXPECT_EQ(r[0].body, "lgtype=login&a=%26");
  EXPECT_EQ(r[0].header("Content-Type"), "application/x-www-form-urlencoded");
  // The last argument governs only the keeping: this request passed 0 and still sent the cookies
  // kept before.
  EXPECT_EQ(r[2].header("Cookie"), "sid=abc; lang=de; ");
}

TEST_F(HttpTest, ByteOrderMarksAtTheEndsAreRemoved) {
  const std::string bom = "\xEF\xBB\xBF";
  // Two marks in front, one inside the value and one behind; only the inner one may survive.
  fixture("api-bom", bom + bom + "{\"a\":\"x" + bom + "y\"}" + bom);
  EXPECT_EQ(httpRequest("doroze", "api", 0, "action=bom", 0), "{\"a\":\"x" + bom + "y\"}");
}

TEST_F(HttpTest, NoAnswerGivesEmptyText) {
  EXPECT_EQ(httpRequest("fehlt", "api", 0, "", 0), "");                   // service not registered
  EXPECT_EQ(httpRequest("doroze", "fehlt", 0, "", 0), "nicht gefunden");  // endpoint path empty
  portal.stop();
  EXPECT_EQ(httpRequest("doroze", "api", 0, "action=x", 0), "");
}

// A redirect that cannot be followed says why, never a bare error number of the library.
TEST_F(HttpTest, RedirectFailuresNameTheirCause) {
  const std::string server = "Der Server " + portal.address();
  const struct Case {
    const char* action;
    std::string location;
    std::string said;
  } cases[] = {
      {"kreis", "/basis/api.php?action=kreis", server + " hat die Anfrage zu oft weitergeleitet; ihr wird nicht weiter gefolgt."},
      {"weg", "http://127.0.0.1:9/x",
       "Die Anfrage wurde an eine Adresse weitergeleitet, der nicht gefolgt wird: Eine verschlüsselte Anfrage "
       "wird nur an eine verschlüsselte Adresse (https) weitergeleitet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // This answer must never come back. "kreis" redirects to itself until the limit is reached,
    // "weg" leads from https to plain http and is refused for that.
    fixture(std::string("api-") + c.action, "nie");
    fixture(std::string("api-") + c.action + ".redirect", c.location);
    std::string error;
    EXPECT_EQ(httpRequest("doroze", "api", 0, std::string("action=") + c.action, 0, &error), "");
    EXPECT_EQ(error, c.said);
    EXPECT_EQ(error.find("Fehler "), std::string::npos);
  }
}

TEST_F(HttpTest, TraceWritesQueryDataAndAnswerWithoutSecrets) {
  fixture("auth-login", "{\"loginstatus\":\"success\"}");
  fixture("auth-login.headers", "Set-Cookie: sid=geheimerkeks");
  devTraceFlags = kDevTraceHttpRequest | kDevTraceHttpAnswer;
  testing::internal::CaptureStdout();
  // The password holds characters that are special in form data. Encoded, its "&" cannot end the
  // field early, so the mask has to cover the whole value.
  httpRequest("doroze", "auth", 1, "lgtype=login&lgname=v&lgpasswort=" + httpEncode("+ ä&=x"), 1);
  httpRequest("doroze", "api", 0, "action=x", 0);
  std::string out = testing::internal::GetCapturedStdout();
  std::string url = "https://" + portal.address() + "/basis/auth.php";
  // The search starts at 2 to pass over the leading HTTPQ and stop at the second request's, which
  // cuts out the first request's trace alone.
  EXPECT_EQ(out.substr(0, out.find("\r\nHTTPQ: ", 2)),
            "\r\nHTTPQ: " + url +
                "\r\n\r\nHTTPD: lgtype=login&lgname=v&lgpasswort=***\r\n\r\nHTTPR: "
                "{\"loginstatus\":\"success\"}\r\n");
  // %2B is the encoded "+" of the password, so its encoded form must not show up either.
  EXPECT_EQ(out.find("%2B"), std::string::npos);
  // The cookie was kept by the first request and goes out with the second, yet neither trace may
  // show it.
  EXPECT_EQ(out.find("geheimerkeks"), std::string::npos);
  EXPECT_NE(out.find("\r\nHTTPR: nicht gefunden\r\n"), std::string::npos);
}

}  // namespace
