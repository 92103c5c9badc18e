# The soak's verdict on one run's figures (spacegame --stats-file): lines of
# TIME SCENE OBJECTS RSS_KB KEPT ENTRY, tab-separated, ENTRY 1 on a scene's first frame.
# Prints the first growth found and exits 1, or prints the run's highest memory ("NNN KB").
# With noteonly=1 growth is printed as "NOTE ..." and the run passes.
#
#   awk -F'\t' -v warm=120 -f scripts/soak_verdict.awk STATS
#
# What must not grow:
# - A scene loaded again starts as it did the first time it was loaded in the run: its objects and
#   the objects kept across scenes (a spaceship carried into "Ramp" is part of that scene's entry).
#   Anything left over from earlier play shows here, however the scene was reached.
# - Within one visit, objects and kept objects do not keep rising: a leak raises the peak of each
#   minute; what play sets once (a second hull waiting on the workshop's turntable, the spaceship
#   carried out at launch) raises it once or twice. The visit fails when the peak rose in three
#   minutes in a row and stands more than 5 % above its first minute's.
# - Memory stays within 5 % of its peak in the warm-up and in each scene's first minutes.
function grew(what) {
  if (noteonly) { if (!noted) print "NOTE " what; noted = 1; return }
  print what; bad = 1; exit 1
}
function rising(p, n) { return n >= 3 && p[n] > p[0] * 1.05 && p[n] > p[n - 1] && p[n - 1] > p[n - 2] && p[n - 2] > p[n - 3] }
BEGIN { if (warm == "") warm = 120; window = 60 }
{
  t = $1; s = $2; o = $3; m = $4; k = $5; entry = $6
  if (NR == 1 || entry) {
    visit = t; delete po; delete pk
    if (entry && t > 0) {  # reached by a load, not the scene the run started in
      if (!(s in enterObjects)) { enterObjects[s] = o; enterKept[s] = k }
      if (o > enterObjects[s] * 1.05)
        grew(sprintf("%s held %d objects when loaded at %d s, %d when first loaded", s, o, t, enterObjects[s]))
      if (k > enterKept[s] * 1.05)
        grew(sprintf("%d objects were kept across scenes when %s loaded at %d s, %d when it first loaded", k, s, t, enterKept[s]))
    }
  }
  w = int((t - visit) / window)
  if (!(w in po) || o > po[w]) po[w] = o
  if (!(w in pk) || k > pk[w]) pk[w] = k
  if (rising(po, w)) grew(sprintf("objects in %s kept rising: %d at %d s, %d in the visit's first minute", s, o, t, po[0]))
  if (rising(pk, w)) grew(sprintf("objects kept across scenes kept rising in %s: %d at %d s, %d in the visit's first minute", s, k, t, pk[0]))

  if (!(s in seen)) seen[s] = t
  if (t < warm || t < seen[s] + warm) { if (m > memory) memory = m; next }
  if (m > memory * 1.05) grew(sprintf("memory grew from %d KB to %d KB at %d s (in %s)", memory, m, t, s))
}
END { if (!bad) printf "%d KB\n", memory; exit bad }
