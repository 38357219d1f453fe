// The name offered for a download, over the cases of the public suites of
// Content-Disposition: the header's bytes as sent and the address in, the
// name the save dialog offers out. Each case also records the name the peers
// read from the same header (the expected name of the suite's own table);
// where this program offers another on purpose, the reason says why.
//
// Suites:
//  - chromium: the Filename and tc2231 tables of Chromium's
//    net/http/http_content_disposition_unittest.cc (expected names as there,
//    Chromium reading with no page charset);
//  - firefox: the header table of Firefox's netwerk/test/unit/test_MIME_params.js,
//    with the names it expects in its HTTP (RFC 5987) mode;
//  - tc2231: the cases of greenbytes.de/tech/tc2231 that Chromium's table
//    leaves out (attrfc2047token, attrfc2047quoted, attwithisofnplain,
//    attfnbrokentokeniso, attwithfilenamepctandiso), with the name the
//    suite expects;
//  - chinese: what Chinese servers send for 报表.xlsx, the name they mean.
#include "web/disposition_header.h"
#include "web/download_names.h"

#include <gtest/gtest.h>

namespace {

using vcl::gtk::AsksForDownload;
using vcl::gtk::OfferedFileName;

// The address of every case: its name is what is left when the header has none.
constexpr char Address[] = "https://portal.example/files/download";

// Reasons shared by several cases.
constexpr char Blanks[] = "runs of blanks become one space: a name's end stays in sight";
// "/foo.html" gives foo.html. In the case with two backslashes the quoted string first turns them
// into one, and then the part after it is taken. When nothing follows the last separator, as in
// the unterminated name that reads as ba\, there is no name left and the address supplies
// "download".
constexpr char Folders[] = "the name after the last folder separator, as before: no '-' or '_' "
                           "stands in for a folder";
// Two cases use it. %EC%98%88%EC%88%A ends in an escape with one digit missing, and
// %B7%DD%BD%D1.png has whole escapes whose bytes are not UTF-8. Neither falls back to the address.
// Broken encoded words (=?...?=) are treated differently: those cases expect "download".
constexpr char KeptAsSent[] = "escapes that decode to no text: the name as sent, as before "
                              "(peers drop it for the address's name)";
// In foo-\xE4html the byte E4 and the following h (0x68) form one GB18030 character, so the h
// disappears into 鋒 and "tml" is left. In foo-\xE4.html the dot (0x2E) cannot be a second byte, so
// that name is not GB18030 and is read as Latin-1, giving ä as the peers do.
constexpr char GbkFirst[] = "bytes that are not UTF-8 are read as GB18030 first (Chinese "
                            "servers; peers use the page's or the system's charset)";
// Only a value that starts with a quote ends at one. In foo"bar;baz"qux the quotes come later, so
// they stay in the name, and the semicolon between them does not end it.
constexpr char QuoteEnds[] = "a quoted name ends at its closing quote";
// Passed over means the next source is tried: UTF-8'foo-%41.html has one apostrophe too few, so a
// plain filename=bar.html beside it wins, and with no plain name the address gives "download". The
// peers column holds the laxer reading, which is why these rows need a reason.
constexpr char StrictExtended[] = "a filename* that is not charset'lang'value in a known charset, "
                                  "or is quoted, is passed over (RFC 8187; Chromium's reading, "
                                  "tc2231 attwithfn2231quot)";

// One row of the table below. The members are filled by position, so their order must match the
// rows, and `reason` has to stay last because most rows leave it out.
struct Case {
  // Used only in the failure trace, to tell which suite a header belongs to; it does not change
  // how the case is checked.
  const char* suite;
  // Two layers of escaping meet here: the C++ literal's and the header's own. The literal
  // foo-%\\41.html sends foo-%\41.html; the quoted string drops the backslash, and the %41 that
  // results decodes to A. Bytes written as \x are sent raw, and a row may be no valid UTF-8 at
  // all. As a C string, a header here cannot contain a zero byte.
  const char* header;
  // "download" is the last part of Address, so it stands for a header that yields no usable name.
  // A header that really named its file "download" could not be told from that, so new rows should
  // use other names.
  const char* offered;
  // Written as the peers read it, before this program's own treatment of folders, blanks and
  // control characters. A row whose name is changed by that treatment therefore has two different
  // names here and needs a reason.
  const char* peers;
  // The default makes a row without a fifth value claim that both names are equal, and the test
  // holds it to that.
  const char* reason = "";
};

// The rows pin down an order of choice. A usable filename* wins over filename wherever it stands;
// of two plain names the first wins; numbered pieces such as filename*0 are never joined, so
// without another name the address is used. An unquoted value runs to the next semicolon, which is
// why "foo=foo filename=bar" names nothing. A bare word before the parameter, as in "inline;
// attachment; filename=foo.html", loses the name, while one after it, as in "filename=foo;
// trouble", does no harm.
const Case Cases[] = {
    // Chromium, Filename: forms of the header servers send.
    {"chromium", "inline; filename=\"abcde.pdf\"", "abcde.pdf", "abcde.pdf"},
    {"chromium", "attachment; filename=abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "attachment; filename=abc,de.pdf", "abc,de.pdf", "abc,de.pdf"},
    {"chromium", "filename=abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "filename= abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "filename =abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "filename = abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "filename\t=abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "filename \t\t  =abcde.pdf", "abcde.pdf", "abcde.pdf"},
    {"chromium", "inline; filename=\"abc%20de.pdf\"", "abc de.pdf", "abc de.pdf"},
    {"chromium", "inline; name=\"abcde.pdf\"", "download", "download"},
    {"chromium", "attachment; name=abcde.pdf", "download", "download"},
    {"chromium", "name=abcde.pdf", "download", "download"},
    {"chromium", "filename=\"abcdef.pdf", "abcdef.pdf", "abcdef.pdf"},
    {"chromium", "inline; filename=\"abc  \t\nde.pdf\"", "abc de.pdf", "abc    de.pdf", Blanks},
    {"chromium", "attachment; filename=\"%EC%98%88%EC%88%A0%20%EC%98%88%EC%88%A0.jpg\"",
     "예술 예술.jpg", "예술 예술.jpg"},
    {"chromium", "attachment; filename=\"%F0%90%8C%B0%F0%90%8C%B1abc.jpg\"", "𐌰𐌱abc.jpg",
     "𐌰𐌱abc.jpg"},
    {"chromium", "attachment; filename=\"%EC%98%88%EC%88%A0 \n%EC%98%88%EC%88%A0.jpg\"",
     "예술 예술.jpg", "예술  예술.jpg", Blanks},
    {"chromium", "attachment; filename=%E5%B2%A1%E3%80%80%E5%B2%A1.txt", "岡 岡.txt",
     "岡\u3000岡.txt", "U+3000 is a blank: one ASCII space, which every program reads"},
    {"chromium", "attachment; filename=\"=?EUC-JP?Q?=B7=DD=BD=D13=2Epng?=\"", "芸術3.png",
     "芸術3.png"},
    {"chromium", "attachment; filename==?eUc-Kr?b?v7m8+iAzLnBuZw==?=", "예술 3.png", "예술 3.png"},
    {"chromium", "attachment; filename==?utf-8?Q?=E8=8A=B8=E8=A1=93_3=2Epng?=", "芸術 3.png",
     "芸術 3.png"},
    {"chromium", "attachment; filename==?utf-8?Q?=F0=90=8C=B0_3=2Epng?=", "𐌰 3.png", "𐌰 3.png"},
    {"chromium", "inline; filename=\"=?iso88591?Q?caf=e9_=2epng?=\"", "café .png", "café .png"},
    {"chromium", "inline; filename=\"=?iso88591?Q?caf=E9_?= .png\"", "café .png", "café .png"},
    {"chromium", "inline; filename=\"=?euc-kr?b?v7m8+iAz?= =?ksc5601?q?=BF=B9=BC=FA=2Epng?=\"",
     "예술 3예술.png", "예술 3예술.png"},
    {"chromium", "attachment; filename=\"=?windows-1252?Q?caf=E9?=  =?iso-8859-7?b?4eI=?= .png\"",
     "caféαβ.png", "caféαβ.png"},
    {"chromium", "attachment; filename=caf\xc3\xa9.png", "café.png", "café.png"},
    {"chromium", "attachment; filename=caf\xe5.png", "cafå.png", "cafε.png",
     "no page charset is known here: the byte is not GB18030, so Latin-1 (peers: the "
     "page's windows-1253)"},
    {"chromium", "attachment; filename==?iiso88591?Q?caf=EG?=", "download", "download"},
    {"chromium", "attachment; filename==?iso88591?Q?caf=E3?", "download", "download"},
    {"chromium", "attachment; filename==?iso88591?Q?caf=E3?==", "download", "download"},
    {"chromium", "attachment; filename==?iso88591?Q?caf=E3?=?", "download", "download"},
    {"chromium", "attachment; filename==?iso88591?Q?caf=E3?=?=", "download", "download"},
    {"chromium", "attachment; filename==?windows-1252?Q?=63=61=E?=", "download", "download"},
    {"chromium", "attachment; filename=%EC%98%88%EC%88%A", "%EC%98%88%EC%88%A", "download",
     KeptAsSent},
    {"chromium", "attachment; filename=%B7%DD%BD%D1.png", "%B7%DD%BD%D1.png", "download",
     KeptAsSent},
    {"chromium", "attachment; filename==?windows-1252?Q?caf=E3?==?iso-8859-7?b?4eIucG5nCg==?=",
     "download", "download"},
    // Chromium, Filename: filename* (RFC 5987).
    {"chromium", "attachment; filename*=foo.html", "download", "download"},
    {"chromium", "attachment; filename*=foo'.html", "download", "download"},
    {"chromium", "attachment; filename*=''foo'.html", "download", "download"},
    {"chromium", "attachment; filename*=''foo.html'", "download", "download"},
    {"chromium", "attachment; filename*=''f\"oo\".html'", "download", "download"},
    {"chromium", "attachment; filename*=bogus_charset''foo.html'", "download", "download"},
    {"chromium", "attachment; filename*='en'foo.html'", "download", "download"},
    {"chromium", "attachment; filename*=iso-8859-1'en'foo.html", "foo.html", "foo.html"},
    {"chromium", "attachment; filename*=utf-8'en'foo.html", "foo.html", "foo.html"},
    {"chromium", "attachment; filename*=utf-8'en'%E5%B2%A1%E3%80%80%E5%B2%A1.txt", "岡 岡.txt",
     "岡\u3000岡.txt", "U+3000 is a blank: one ASCII space, which every program reads"},
    {"chromium", "attachment; filename*='es'f\xfa.html'", "download", "download"},
    {"chromium", "attachment; filename*=iso-8859-1'es'f\xfa.html", "download", "download"},
    {"chromium", "attachment; filename*=utf-8'es'f\xce\xba.html", "download", "download"},
    {"chromium", "inline; filename*=iso88591''cafe foo.png", "cafe foo.png", "cafe foo.png"},
    {"chromium", "attachment; filename*=EUC-JP''%B7%DD%BD%D13%2Epng", "芸術3.png", "芸術3.png"},
    {"chromium", "attachment; filename*=utf-8''%E8%8A%B8%E8%A1%93%203%2Epng", "芸術 3.png",
     "芸術 3.png"},
    {"chromium", "attachment; filename*=utf-8''%F0%90%8C%B0 3.png", "𐌰 3.png", "𐌰 3.png"},
    {"chromium", "inline; filename*=Euc-Kr'ko'%BF%B9%BC%FA%2Epng", "예술.png", "예술.png"},
    {"chromium", "attachment; filename*=windows-1252''caf%E9.png", "café.png", "café.png"},
    {"chromium", "attachment; name=\"foo\"; filename=\"bar\"", "bar", "bar"},
    {"chromium", "attachment; filename=\"bar\"; name=\"foo\"", "bar", "bar"},
    {"chromium", "attachment; filename=\"bar\"; filename*=utf-8''baz", "baz", "baz"},
    {"chromium", "attachment; filename*=iso-8859-1''foo-%E4.html", "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; filename*=UTF-8''foo-%c3%a4-%e2%82%ac.html", "foo-ä-€.html",
     "foo-ä-€.html"},
    {"chromium", "attachment; filename*=''foo-%c3%a4-%e2%82%ac.html", "download", "download"},
    {"chromium", "attachment; filename*=UTF-8''foo-a%cc%88.html", "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; filename *=UTF-8''foo-%c3%a4.html", "download", "download"},
    {"chromium", "attachment; filename*= UTF-8''foo-%c3%a4.html", "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; filename* =UTF-8''foo-%c3%a4.html", "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; filename*=\"UTF-8''foo-%c3%a4.html\"", "download", "download"},
    {"chromium", "attachment; filename=\"foo-ae.html\"; filename*=UTF-8''foo-%c3%a4.html",
     "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; filename*=UTF-8''foo-%c3%a4.html; filename=\"foo-ae.html\"",
     "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; foobar=x; filename=\"foo.html\"", "foo.html", "foo.html"},
    // Chromium, tc2231.
    {"chromium", "inline", "download", "download"},
    {"chromium", "\"inline\"", "download", "download"},
    {"chromium", "inline; filename=\"foo.html\"", "foo.html", "foo.html"},
    {"chromium", "inline; filename=\"Not an attachment!\"", "Not an attachment!",
     "Not an attachment!"},
    {"chromium", "inline; filename=\"foo.pdf\"", "foo.pdf", "foo.pdf"},
    {"chromium", "attachment", "download", "download"},
    {"chromium", "\"attachment\"", "download", "download"},
    {"chromium", "ATTACHMENT", "download", "download"},
    {"chromium", "attachment; filename=\"foo.html\"", "foo.html", "foo.html"},
    {"chromium", "attachment; filename=\"f\\oo.html\"", "foo.html", "foo.html"},
    {"chromium", "attachment; filename=\"\\\"quoting\\\" tested.html\"", "\"quoting\" tested.html",
     "\"quoting\" tested.html"},
    {"chromium", "attachment; filename=\"Here's a semicolon;.html\"", "Here's a semicolon;.html",
     "Here's a semicolon;.html"},
    {"chromium", "attachment; foo=\"bar\"; filename=\"foo.html\"", "foo.html", "foo.html"},
    {"chromium", "attachment; foo=\"\\\"\\\\\";filename=\"foo.html\"", "foo.html", "foo.html"},
    {"chromium", "attachment; FILENAME=\"foo.html\"", "foo.html", "foo.html"},
    {"chromium", "attachment; filename=foo.html", "foo.html", "foo.html"},
    {"chromium", "attachment; filename=foo.html ;", "foo.html", "foo.html"},
    {"chromium", "attachment; ;filename=foo", "foo", "foo"},
    {"chromium", "attachment; filename=foo bar.html", "foo bar.html", "foo bar.html"},
    {"chromium", "attachment; filename='foo.bar'", "'foo.bar'", "'foo.bar'"},
    {"chromium", "attachment; filename=\"foo-\xC3\xA4.html\"", "foo-ä.html", "foo-ä.html"},
    {"chromium", "attachment; filename=\"foo-%41.html\"", "foo-A.html", "foo-A.html"},
    {"chromium", "attachment; filename=\"50%.html\"", "50%.html", "50%.html"},
    {"chromium", "attachment; filename=\"foo-%\\41.html\"", "foo-A.html", "foo-A.html"},
    {"chromium", "attachment; name=\"foo-%41.html\"", "download", "download"},
    {"chromium", "attachment; filename=\"foo-%c3%a4-%e2%82%ac.html\"", "foo-ä-€.html",
     "foo-ä-€.html"},
    {"chromium", "attachment; filename =\"foo.html\"", "foo.html", "foo.html"},
    {"chromium", "attachment; filename=\"foo.html\"; filename=\"bar.html\"", "foo.html",
     "foo.html"},
    {"chromium", "attachment; filename=foo[1](2).html", "foo[1](2).html", "foo[1](2).html"},
    {"chromium", "attachment; filename=foo-\xC3\xA4.html", "foo-ä.html", "foo-ä.html"},
    {"chromium", "filename=foo.html", "foo.html", "foo.html"},
    {"chromium", "x=y; filename=foo.html", "foo.html", "foo.html"},
    {"chromium", "\"foo; filename=bar;baz\"; filename=qux", "download", "download"},
    {"chromium", "filename=foo.html, filename=bar.html", "foo.html, filename=bar.html",
     "foo.html, filename=bar.html"},
    {"chromium", "; filename=foo.html", "foo.html", "foo.html"},
    {"chromium", "inline; attachment; filename=foo.html", "download", "download"},
    {"chromium", "attachment; inline; filename=foo.html", "download", "download"},
    {"chromium", "attachment; filename=\"foo.html\".txt", "foo.html", "foo.html\".txt", QuoteEnds},
    {"chromium", "attachment; filename=\"bar", "bar", "bar"},
    {"chromium", "attachment; filename=foo\"bar;baz\"qux", "foo\"bar;baz\"qux",
     "foo\"bar;baz\"qux"},
    {"chromium", "attachment; filename=foo.html, attachment; filename=bar.html",
     "foo.html, attachment", "foo.html, attachment"},
    {"chromium", "attachment; foo=foo filename=bar", "download", "download"},
    {"chromium", "filename=foo.html; attachment", "foo.html", "foo.html"},
    {"chromium", "attachment; xfilename=foo.html", "download", "download"},
    {"chromium", "attachment; filename=\"/foo.html\"", "foo.html", "/foo.html", Folders},
    {"chromium", "attachment; filename=\"\\\\foo.html\"", "foo.html", "\\foo.html", Folders},
    {"chromium", "foobar", "download", "download"},
    {"chromium", "attachment; example=\"filename=example.txt\"", "download", "download"},
    // Firefox, test_MIME_params.js (HTTP mode).
    {"firefox", "attachment;", "download", "download"},
    {"firefox", "attachment; filename=basic", "basic", "basic"},
    {"firefox", "attachment; filename*=UTF-8''extended", "extended", "extended"},
    {"firefox", "attachment; filename=basic; filename*=UTF-8''extended", "extended", "extended"},
    {"firefox", "attachment; filename*=UTF-8''extended; filename=basic", "extended", "extended"},
    {"firefox", "attachment; filename=first; filename=wrong", "first", "first"},
    {"firefox", "filename=old", "old", "old"},
    {"firefox", "attachment; filename*0=foo; filename*1=bar", "download", "download"},
    {"firefox", "attachment; filename*0=first; filename*0=wrong; filename=basic", "basic", "basic"},
    {"firefox", "attachment; filename*0=first; filename*1=second; filename*0=wrong", "download",
     "download"},
    {"firefox", "attachment; filename=basic; filename*0=foo; filename*1=bar", "basic", "basic"},
    {"firefox",
     "attachment; filename=basic; filename*0=first; filename*0=wrong; filename*=UTF-8''extended",
     "extended", "extended"},
    {"firefox",
     "attachment; filename=basic; filename*=UTF-8''extended; filename*0=foo; filename*1=bar",
     "extended", "extended"},
    {"firefox", "attachment; filename*0=foo; filename*2=bar", "download", "download"},
    {"firefox",
     "attachment; filename=basic; filename*0*=UTF-8''multi;\r\n filename*1=line;\r\n"
     " filename*2*=%20extended",
     "basic", "basic"},
    {"firefox",
     "attachment; filename=basic; filename*1=multi;\r\n filename*2=line;\r\n"
     " filename*3*=%20extended",
     "basic", "basic"},
    {"firefox", "attachment; filename*1=multi;\r\n filename*2=line;\r\n filename*3*=%20extended",
     "download", "download"},
    {"firefox", "attachment; filename=foo.html", "foo.html", "foo.html"},
    {"firefox", "; filename=foo.html", "foo.html", "foo.html"},
    {"firefox", "attachment; filename=basic; filename**=UTF-8''0\r\n", "basic", "basic"},
    {"firefox", "attachment;filename=IT839\x04\xB5(m8)2.pdf;", "IT839µ(m8)2.pdf",
     "IT839\x04µ(m8)2.pdf", "control characters are dropped from names"},
    {"firefox", "attachment; filename=\"\\\"\"", "\"", "\""},
    {"firefox", "attachment; filename=\"a\\\"b\"", "a\"b", "a\"b"},
    {"firefox", "attachment; filename=\"\\x\"", "x", "x"},
    {"firefox", "attachment; filename=\"\"", "download", "download"},
    {"firefox", "attachment; filename=", "download", "download"},
    {"firefox", "attachment; filename*=utf-8''%41", "A", "A"},
    {"firefox", "attachment; filename*=\"utf-8''%41\"", "download", "A", StrictExtended},
    {"firefox", "attachment; filename*=UTF-8''foo-%41.html", "foo-A.html", "foo-A.html"},
    {"firefox", "attachment; filename *=UTF-8''foo-%41.html", "download", "download"},
    {"firefox", "attachment; filename X", "download", "download"},
    {"firefox", "attachment; filename = foo-A.html", "foo-A.html", "foo-A.html"},
    {"firefox", "attachment; filename*=''foo", "download", "foo", StrictExtended},
    {"firefox", "attachment; filename*=a''foo", "download", "foo", StrictExtended},
    {"firefox", "attachment; filename*=UTF-8'foo-%41.html", "download", "foo-A.html",
     StrictExtended},
    {"firefox", "attachment; filename*=foo-%41.html", "download", "foo-A.html", StrictExtended},
    {"firefox", "attachment; filename*=UTF-8'foo-%41.html; filename=bar.html", "bar.html",
     "foo-A.html", StrictExtended},
    {"firefox", "attachment; filename*=ISO-8859-1''%c3%a4", "Ã¤", "Ã¤"},
    {"firefox", "attachment; filename*=ISO-8859-1''%e2%82%ac", "â‚¬", "â‚¬"},
    {"firefox", "attachment; filename*=UTF-8''A%e4B", "download", "download"},
    {"firefox", "attachment; filename*=UTF-8''A%e4B; filename=fallback", "fallback", "fallback"},
    {"firefox", "attachment; filename*0*=UTF-8''A%e4B; filename=fallback", "fallback", "fallback"},
    {"firefox",
     "attachment; filename*0*=ISO-8859-15''euro-sign%3d%a4; "
     "filename*=ISO-8859-1''currency-sign%3d%a4",
     "currency-sign=¤", "currency-sign=¤"},
    {"firefox",
     "attachment; filename*=ISO-8859-1''currency-sign%3d%a4; "
     "filename*0*=ISO-8859-15''euro-sign%3d%a4",
     "currency-sign=¤", "currency-sign=¤"},
    {"firefox", "attachment; filename*=\"a%20b\"", "download", "a b", StrictExtended},
    {"firefox", "attachment; filename=\"", "download", "download"},
    {"firefox", "attachment; filename=foo; trouble", "foo", "foo"},
    {"firefox", "attachment; filename=foo; trouble ", "foo", "foo"},
    {"firefox", "attachment", "download", "download"},
    {"firefox", "attachment; filename=basic; filename*0=\"foo\"; filename*1=\"\\b\\a\\r.html\"",
     "basic", "basic"},
    {"firefox", "attachment; extension=bla filename=foo", "download", "download"},
    {"firefox", "attachment; filename=foo extension=bla", "foo extension=bla", "foo",
     "an unquoted value runs to the ';', blanks and all (Chromium's reading, tc2231 "
     "attwithasciifilenamenqws)"},
    {"firefox", "attachment filename=foo", "download", "download"},
    {"firefox", "attachment; filename=\"\\b\\a\\", "download", "ba\\", Folders},
    // tc2231 cases outside Chromium's table.
    {"tc2231", "attachment; filename==?ISO-8859-1?Q?foo-=E4.html?=", "foo-ä.html", "foo-ä.html"},
    {"tc2231", "attachment; filename=\"=?ISO-8859-1?Q?foo-=E4.html?=\"", "foo-ä.html",
     "foo-ä.html"},
    {"tc2231", "attachment; filename=\"foo-\xE4.html\"", "foo-ä.html", "foo-ä.html"},
    {"tc2231", "attachment; filename=foo-\xE4.html", "foo-ä.html", "foo-ä.html"},
    {"tc2231", "attachment; filename=\"\xE4-%41.html\"", "ä-%41.html", "ä-%41.html"},
    {"tc2231", "attachment; filename=\"foo-\xE4html\"", "foo-鋒tml", "foo-ähtml", GbkFirst},
    // What Chinese servers send for 报表.xlsx.
    {"chinese", "attachment; filename=\"\xE6\x8A\xA5\xE8\xA1\xA8.xlsx\"", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\xB1\xA8\xB1\xED.xlsx", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\"\xB1\xA8\xB1\xED.xlsx\"", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename*=GBK''%B1%A8%B1%ED.xlsx", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename*=GB2312''%B1%A8%B1%ED.xlsx", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename*=GB18030''%B1%A8%B1%ED.xlsx", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename*=Big5''%B3%F8%AA%ED.xlsx", "報表.xlsx", "報表.xlsx"},
    {"chinese", "attachment; filename=\"=?UTF-8?B?5oql6KGoLnhsc3g=?=\"", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\"=?GBK?B?saix7S54bHN4?=\"", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\"=?GBK?Q?=B1=A8=B1=ED.xlsx?=\"", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\"%E6%8A%A5%E8%A1%A8.xlsx\"", "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename*=UTF-8''A-%2541.html", "A-%41.html", "A-%41.html"},
    {"chinese", "attachment; filename=\"report.xlsx\"; filename*=UTF-8''%E6%8A%A5%E8%A1%A8.xlsx",
     "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\"\xE6\x8A\xA5\xE8\xA1\xA8.xlsx\"; filename*=UTF-8''",
     "报表.xlsx", "报表.xlsx"},
    {"chinese", "attachment; filename=\"\xE6\x8A\xA5\xE8\xA1\xA8.xlsx\"; filename*=UTF-8''%ZZ",
     "报表.xlsx", "报表.xlsx"},
};

// Holds the table to two things at once: the name the program offers, and the honesty of the notes
// about the peers. The second check uses only the table's own columns, so it can fail without any
// change in the program, when a row is added or edited carelessly.
TEST(DownloadNameSuites, EveryCaseOffersItsNameAndDiffersFromPeersOnlyWithAReason) {
  for (const Case& c : Cases) {
    // The trace carries the suite and the header, because the failure message of the checks below
    // would otherwise show only names, and dozens of rows expect the same "download".
    SCOPED_TRACE(std::string(c.suite) + ": " + c.header);
    // Decoding happens once: A-%2541.html becomes A-%41.html, not A-A.html. Escapes are left alone
    // when the name also has raw bytes beyond ASCII, so \xE4-%41.html gives ä-%41.html while
    // foo-%41.html gives foo-A.html. Blanks matter around the star: "filename* =" and "filename*=
    // " are still the extended parameter, but "filename *=" is not, and that row falls back to the
    // address.
    EXPECT_EQ(OfferedFileName(c.header, Address), c.offered);
    // `reason` is a pointer, so it is turned into a string to look at its content; comparing it
    // with "" directly would compare addresses.
    if (std::string(c.reason).empty()) {
      // Both columns are C strings, and EXPECT_STREQ compares their characters where EXPECT_EQ
      // would compare pointers.
      EXPECT_STREQ(c.offered, c.peers) << "a difference from the peers needs a reason";
    } else {
      // The other direction: if a row's names become equal, for example because the offered name
      // was changed to match the peers, its reason must be removed as well. This keeps the table
      // from collecting explanations that no longer apply.
      EXPECT_STRNE(c.offered, c.peers) << "a reason for a difference that is not there";
    }
  }
}

// With an empty header the name comes from the last part of the address's path. The query and the
// fragment are cut off first, so report.pdf?id=3#top gives report.pdf. When the path leaves
// nothing usable, a fixed name is offered instead of an empty one.
TEST(DownloadNameSuites, TheAddressNamesWhatTheHeaderDoesNot) {
  const struct {
    // The escapes %E6%8A%A5%E8%A1%A8 are UTF-8 and %B1%A8%B1%ED are the same two characters in
    // GB18030; both must give 报表. That is more than escapes in a header get, where bytes that are
    // not UTF-8 stay as sent (see KeptAsSent).
    const char* address;
    // 下载 is the fallback for an address without a file name. It covers a path that ends in a
    // slash, an address with no path, and %2E%2E, which decodes to "..", the parent folder and no
    // name for a file. In the data: address the text after the slash is a media type and content,
    // not a path, so report.txt must not be picked up.
    const char* offered;
  } cases[] = {
      {"https://portal.example/files/report.pdf", "report.pdf"},
      {"https://portal.example/files/report.pdf?id=3#top", "report.pdf"},
      {"https://portal.example/files/%E6%8A%A5%E8%A1%A8.xlsx", "报表.xlsx"},
      {"https://portal.example/files/%B1%A8%B1%ED.xlsx", "报表.xlsx"},
      {"https://portal.example/files/", "下载"},
      {"https://portal.example", "下载"},
      {"https://portal.example/%2E%2E", "下载"},
      {"data:text/plain,report.txt", "下载"},
  };
  for (const auto& c : cases) {
    // The address is printed on failure, since four of the rows expect the same fallback name.
    EXPECT_EQ(OfferedFileName("", c.address), c.offered) << c.address;
  }
}

// Which responses become downloads whatever their type (RFC 6266: an unknown
// disposition type is an attachment; a header without a type, or with a
// quoted one, asks for nothing).
TEST(DownloadNameSuites, AnyDispositionTypeButInlineAsksForADownload) {
  const struct {
    // The type is what stands before the first semicolon, with blanks around it and letter case
    // ignored. A first part with an equals sign is a parameter, not a type, so "filename=foo.html;
    // attachment" asks for nothing although a later part says attachment. The same header still
    // offers foo.html as a name in the table above: whether to download and what to call the file
    // are separate questions.
    const char* header;
    // True for "foobar" as well, so a new or misspelt type leads to a saved file instead of a page
    // shown in place. Only inline, or the lack of a proper type, leaves the choice to other rules.
    bool download;
  } cases[] = {
      {"attachment", true},
      {"ATTACHMENT; filename=x", true},
      {" attachment ;filename=x", true},
      {"foobar", true},
      {"foobar; filename=x.pdf", true},
      {"inline", false},
      {"INLINE; filename=\"foo.html\"", false},
      {"", false},
      {"\"attachment\"", false},
      {"filename=foo.html", false},
      {"; filename=foo.html", false},
      {"filename=foo.html; attachment", false},
  };
  for (const auto& c : cases) {
    // The empty header is among the cases, so a response without the header can be passed as ""
    // and asks for nothing.
    EXPECT_EQ(AsksForDownload(c.header), c.download) << c.header;
  }
}

// HeaderBytes undoes a widening: a byte from 80 to FF arrives as a two-byte UTF-8 character. C3 A6
// carries the bits 00011 and 100110, which together are E6 again; C2 8A and C2 A5 give 8A and A5.
// This has to happen before the name is read, because the charset detection tested above works on
// the bytes the server sent.
TEST(DownloadNameSuites, HeaderBytesComeBackFromTheEnginesLatin1Text) {
  // 报 as UTF-8 (E6 8A A5), each byte given as a Latin-1 character.
  EXPECT_EQ(vcl::gtk::HeaderBytes("filename=\xC3\xA6\xC2\x8A\xC2\xA5.xlsx"),
            "filename=\xE6\x8A\xA5.xlsx");
  // ASCII is the same in Latin-1 and UTF-8, so such a header passes through unchanged. In the
  // check after this one, 报 is U+62A5, above FF, and so cannot stand for a single byte; the text
  // is then returned whole rather than converted in part.
  EXPECT_EQ(vcl::gtk::HeaderBytes("attachment; filename=a.pdf"), "attachment; filename=a.pdf");
  // Text that is no table of bytes is kept as it came.
  EXPECT_EQ(vcl::gtk::HeaderBytes("filename=报.xlsx"), "filename=报.xlsx");
}

} // namespace
