/*
 * Serves the boards' page as one static HTML document with inline style and script; the entries
 * are not in the page but fetched by its script from /api/v1/boards/<board>.
 */
#include "server/board_page.h"

// Returns a pointer to a string literal that lives for the whole run; the caller must not free it.
const char* boardPageHtml() {
    // In the script, today's daily tab is named from the browser's own clock in UTC (toISOString),
    // so it can differ from the server's day. load(false) clears the table and the cursor, then
    // asks for a hundred entries; load(true) passes the last page's next value as after and
    // appends. The more button shows only while next is set. A reply that is not ok ends the load
    // without a message. Cells are filled through textContent, so names appear as text and not as
    // markup.
    return R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Zorvane world scores</title>
<link rel="icon" href="data:,">
<style>
body { background: #000; color: #fdff00; font: 16px monospace; margin: 2em auto; max-width: 48em; }
nav button { background: #111; color: #ffeeaa; border: 1px solid #444; font: inherit; padding: .3em .8em; }
nav button.on { background: #fdff00; color: #000; }
table { border-collapse: collapse; width: 100%; margin-top: 1em; }
td, th { padding: .2em .6em; text-align: right; }
td.name, th.name { text-align: left; }
a { color: #9cf; }
</style>
</head>
<body>
<h1>Zorvane world scores</h1>
<p><a href="/play/">Play</a></p>
<nav id="tabs"></nav>
<table>
<thead><tr><th>rank</th><th class="name">name</th><th>score</th><th>wave</th><th>seconds</th><th>date</th><th></th></tr></thead>
<tbody id="entries"></tbody>
</table>
<p><button id="more" hidden>more</button></p>
<script>
"use strict";
const today = "daily-" + new Date().toISOString().slice(0, 10);
const boards = ["easy", "normal", "hard", "arcade", today];
let board = "normal";
let next = null;
function cell(row, text, kind) {
  const td = document.createElement("td");
  if (kind) td.className = kind;
  td.textContent = text;
  row.appendChild(td);
  return td;
}
async function load(more) {
  const body = document.getElementById("entries");
  if (!more) { body.textContent = ""; next = null; }
  let url = "/api/v1/boards/" + board + "?limit=100";
  if (more && next) url += "&after=" + encodeURIComponent(next);
  const reply = await fetch(url);
  if (!reply.ok) return;
  const page = await reply.json();
  for (const entry of page.entries) {
    const row = document.createElement("tr");
    cell(row, entry.rank);
    cell(row, entry.name, "name");
    cell(row, entry.score);
    cell(row, entry.wave);
    cell(row, entry.seconds);
    cell(row, entry.date);
    const watch = document.createElement("a");
    watch.href = "/play/?replay=" + entry.id;
    watch.textContent = "watch";
    cell(row, "").appendChild(watch);
    body.appendChild(row);
  }
  next = page.next;
  document.getElementById("more").hidden = !next;
}
function show(name) {
  board = name;
  for (const button of document.querySelectorAll("nav button")) {
    button.className = button.dataset.board === name ? "on" : "";
  }
  load(false);
}
for (const name of boards) {
  const button = document.createElement("button");
  button.dataset.board = name;
  button.textContent = name.startsWith("daily-") ? "today's daily" : name;
  button.onclick = () => show(name);
  document.getElementById("tabs").appendChild(button);
}
document.getElementById("more").onclick = () => load(true);
show(board);
</script>
</body>
</html>
)PAGE";
}
