"""Pages that draw a new frame on every animation frame (requestAnimationFrame), for the
benchmarks that watch a busy shown page: a small box flipping between black and white, and the
whole page scrolling through stripes. Each reports its frame count to the page server every
second (/__frames?COUNT), so a run can tell how many frames the page drew."""

BOX = 40  # the flipping box: BOX px square at the page's top left

FLIP = """<div id="flip" style="position:fixed;left:0;top:0;width:%dpx;height:%dpx"></div>
<script>let odd = false; const box = document.getElementById("flip");
function flip() { odd = !odd; box.style.background = odd ? "#000000" : "#ffffff";
                  requestAnimationFrame(flip); }
requestAnimationFrame(flip);</script>""" % (BOX, BOX)

# The stripes fill the left third, so the page's own colour stays where the benchmarks look for
# it; the whole page scrolls all the same.
SCROLL = """<div style="width:33%;height:40000px;
background:repeating-linear-gradient(#202020 0 24px, #e0e0e0 24px 48px)"></div>
<script>function step() { if (window.scrollY + window.innerHeight + 4 >= document.body.scrollHeight)
                            window.scrollTo(0, 0);
                          else window.scrollBy(0, 4);
                          requestAnimationFrame(step); }
requestAnimationFrame(step);</script>"""

COUNTER = """<script>let frames = 0;
function count() { frames++; requestAnimationFrame(count); }
requestAnimationFrame(count);
setInterval(() => fetch("/__frames?" + frames), 1000);</script>"""


def frames_between(server, host, start, end, shortest=5.0):
    """Frames per second the page on host drew between two times, from its reports; 0 when its
    reports span less than shortest seconds (a page too slowed to report evenly)."""
    reports = [(when, int(target.split("?", 1)[1])) for when, h, target in server.requests()
               if h == host and target.startswith("/__frames?")
               and target.split("?", 1)[1].isdigit() and start <= when <= end]
    if len(reports) < 2:
        return 0.0
    (first_time, first), (last_time, last) = reports[0], reports[-1]
    return (last - first) / (last_time - first_time) if last_time - first_time >= shortest else 0.0
