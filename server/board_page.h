// The boards' web page served at /: a tab a difficulty and today's daily board, a hundred entries
// a page read from the API, and a link on each entry that watches its recording in the browser
// build under /play/.
#pragma once

const char* boardPageHtml();
