// Loads a check's results page and every report page in headless Chromium: none may log an error
// to the console, fail to load something or throw. The results page's tables must hold every log
// of results.csv, each band and category ranked by its points, and each station must link its
// report page. Usage: node results_pages.mjs CHECK_FOLDER [SCREENSHOT.png]
import { chromium } from 'playwright-core';
import { readFileSync, readdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

const folder = resolve(process.argv[2]);
const screenshot = process.argv[3];
const failures = [];
const fail = (what) => failures.push(what);

// The rows of results.csv, as the page must show them: band, category, rank, station, points.
const csvRows = readFileSync(join(folder, 'results.csv'), 'utf8')
  .split('\r\n')
  .slice(1)
  .filter((line) => line.length > 0)
  .map((line) => line.split(','));

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const context = await browser.newContext({ viewport: { width: 1100, height: 800 } });

// Opens one page and names everything that went wrong in loading it.
async function load(file) {
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') {
      fail(`${file}: console ${message.type()}: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => fail(`${file}: ${error.message}`));
  page.on('requestfailed', (request) => fail(`${file}: could not load ${request.url()}`));
  // Nothing may be fetched from anywhere: every request is the page itself.
  page.on('request', (request) => {
    if (request.url() !== pathToFileURL(file).href) {
      fail(`${file}: fetched ${request.url()}`);
    }
  });
  const response = await page.goto(pathToFileURL(file).href, { waitUntil: 'load' });
  if (!response || !response.ok()) {
    fail(`${file}: not loaded`);
  }
  return page;
}

const results = await load(join(folder, 'results.html'));
const shown = await results.$$eval('table', (tables) =>
  tables.map((table) => ({
    heading: table.previousElementSibling ? table.previousElementSibling.textContent : '',
    rows: [...table.querySelectorAll('tr')].slice(1).map((tr) => {
      const cells = [...tr.querySelectorAll('td')].map((td) => td.textContent);
      const link = tr.querySelector('td.station a');
      return { rank: Number(cells[0]), station: cells[1], points: Number(cells[5]),
        report: link ? link.getAttribute('href') : null };
    }),
  })));
const shownRows = shown.flatMap((table) => table.rows);
if (shownRows.length !== csvRows.length) {
  fail(`results.html shows ${shownRows.length} logs, results.csv ${csvRows.length}`);
}
shownRows.forEach((row, i) => {
  const csv = csvRows[i];
  if (csv && (row.station !== csv[3] || row.rank !== Number(csv[2]) ||
      row.points !== Number(csv[7]))) {
    fail(`row ${i + 1}: shows ${row.station} rank ${row.rank} ${row.points} points, ` +
      `results.csv ${csv[3]} rank ${csv[2]} ${csv[7]} points`);
  }
});
for (const table of shown) {
  table.rows.forEach((row, i) => {
    const before = table.rows[i - 1];
    if (before && (before.points < row.points || before.rank > row.rank ||
        (before.points === row.points) !== (before.rank === row.rank))) {
      fail(`${table.heading}: ${row.station} ranked ${row.rank} after ${before.station}`);
    }
    if (i === 0 && row.rank !== 1) {
      fail(`${table.heading}: the first is ranked ${row.rank}`);
    }
  });
}
if (screenshot) {
  await results.screenshot({ path: screenshot });
}

// Every report page the results link, and no other in the folder.
const linked = new Set(shownRows.map((row) => row.report));
const pages = readdirSync(join(folder, 'reports')).filter((name) => name.endsWith('.html'));
if (pages.length !== linked.size) {
  fail(`the results link ${linked.size} report pages, the folder holds ${pages.length}`);
}
for (const name of pages) {
  if (!linked.has(`reports/${name}`)) {
    fail(`reports/${name} is linked by no station`);
  }
  const page = await load(join(folder, 'reports', name));
  const back = await page.$eval('a', (a) => a.getAttribute('href'));
  if (back !== '../results.html') {
    fail(`reports/${name}: leads back to ${back}`);
  }
  await page.close();
}
await browser.close();

console.log(`${shownRows.length} logs in ${shown.length} tables, ${pages.length} report pages`);
if (failures.length > 0) {
  console.error(failures.join('\n'));
  process.exit(1);
}
