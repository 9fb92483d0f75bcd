#!/usr/bin/python3
"""The page's search against the native companion's, both called in their own process as a
function: build/bench/bench_compagnon runs each search command through q7::Compagnon
natively, and this script runs the same commands through configq7.run in the page, in
headless Chromium (after checking that the page prints what the native companion prints),
each repeated for at least half a second. Prints each search's time per run and the ratio.
A benchmark, not a test: wall times on a shared machine drift, so compare ratios of one run.

Usage: page_recherche.py PAGE.html NATIVE-CONFIGQ7-CLI BENCH_COMPAGNON"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

page, natif, banc = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
# The same commands, in the same order, as bench/CompagnonBench.cpp.
recherches = [
    ["search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "25600"],
    ["search", "--quartz", "14745600", "--teeth", "144", "--motor-steps", "200", "--microsteps", "128"],
    ["search", "--quartz", "20000000", "--worm", "598.0", "--steps", "11520"],
    ["search", "--quartz", "3686400", "--worm", "86164.0905", "--steps", "1600"],
]
MESURE = """
const [args, fin] = arguments;
(async () => {
  const premiere = await configq7.run(args, {lang: "fr"});
  let n = 0;
  const t0 = performance.now();
  while (performance.now() - t0 < 500 || n < 5) { await configq7.run(args, {lang: "fr"}); ++n; }
  fin([(performance.now() - t0) / n, premiere.stdout]);
})();
"""

env = {"LC_ALL": "C", "PATH": os.environ["PATH"]}
sortie = subprocess.run([banc, "--benchmark_format=json", "--benchmark_min_time=0.5"], env=env,
                        capture_output=True, check=True).stdout
natifs = [b["real_time"] / 1000 for b in json.loads(sortie)["benchmarks"]]  # us -> ms

options = webdriver.ChromeOptions()
options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--host-resolver-rules=MAP * ~NOTFOUND"):
    options.add_argument(a)
pilote = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                          options=options)
try:
    pilote.set_script_timeout(300)
    pilote.get("file://" + urllib.parse.quote(os.path.abspath(page)) + "?lang=fr")
    WebDriverWait(pilote, 60).until(lambda p: p.execute_script("return document.body.dataset.pret === '1'"))
    print("%-70s %10s %10s %7s" % ("search", "native ms", "page ms", "ratio"))
    rapports = []
    with tempfile.TemporaryDirectory() as d:
        for args, n in zip(recherches, natifs):
            attendu = subprocess.run([natif] + args, cwd=d, env=env, capture_output=True).stdout.decode()
            p, obtenu = pilote.execute_async_script(MESURE, args)
            if obtenu != attendu:
                sys.exit("the page's output differs from the native for " + " ".join(args))
            rapports.append(p / n)
            print("%-70s %10.3f %10.3f %6.2fx" % (" ".join(args[1:]), n, p, p / n))
    print("geometric mean of the ratios: %.2fx" % statistics.geometric_mean(rapports))
finally:
    pilote.quit()
