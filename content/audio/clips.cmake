# The flight's sound clips, made at build time: one call per clip.
#   spacegame_sox_clip(NAME sox-arguments...)   arguments follow `sox -n -r 22050 -c 1 -b 16 OUT`;
#                                              ":" starts the next piece, played after the one before.
#   spacegame_speech_clip(NAME VOICE PITCH SPEED TEXT)   spoken by espeak-ng, then levelled by sox.

# A soft, low engine hum: whole cycles of 110 Hz in 2 s, so the loop has no click.
spacegame_sox_clip(thruster synth 2 brownnoise synth 2 sine mix 110 lowpass 500 vol 0.6)

# Two bright bell notes going up: the "bling" of a coin.
spacegame_sox_clip(coin
  synth 0.07 sine 1319 fade 0 0.07 0.01 vol 0.6 :
  synth 0.32 sine 1976 fade 0 0.32 0.3 vol 0.6)

# A soft, round bump: low and short, so a knock never sounds frightening.
spacegame_sox_clip(obstacle synth 0.35 sine 160-60 fade 0 0.35 0.3 synth 0.35 brownnoise mix lowpass 700 vol 0.7)

# A rising whoosh for the turbo.
spacegame_sox_clip(turbo synth 0.7 pinknoise synth 0.7 sine mix 200-900 bandpass 900 600 fade 0.05 0.7 0.35 vol 0.9)

# Three short cheers in the guide's Turkish voice, a little higher than speech.
spacegame_speech_clip(cheer_1 tr 75 150 "Yaşasın!")
spacegame_speech_clip(cheer_2 tr 80 150 "Harika!")
spacegame_speech_clip(cheer_3 tr 75 150 "Süper!")

# A gentle plucked lullaby on the C major pentatonic scale: 32 beats of 0.3 s, looped in flight.
spacegame_sox_clip(music_flight
  synth 0.3 pluck C5 vol 0.5 : synth 0.3 pluck E5 vol 0.5 : synth 0.3 pluck G5 vol 0.5 : synth 0.3 pluck E5 vol 0.5 :
  synth 0.3 pluck A5 vol 0.5 : synth 0.3 pluck G5 vol 0.5 : synth 0.6 pluck E5 vol 0.5 :
  synth 0.3 pluck D5 vol 0.5 : synth 0.3 pluck E5 vol 0.5 : synth 0.3 pluck G5 vol 0.5 : synth 0.3 pluck E5 vol 0.5 :
  synth 0.3 pluck D5 vol 0.5 : synth 0.3 pluck C5 vol 0.5 : synth 0.6 pluck D5 vol 0.5 :
  synth 0.3 pluck C5 vol 0.5 : synth 0.3 pluck E5 vol 0.5 : synth 0.3 pluck G5 vol 0.5 : synth 0.3 pluck C6 vol 0.5 :
  synth 0.3 pluck A5 vol 0.5 : synth 0.3 pluck G5 vol 0.5 : synth 0.6 pluck E5 vol 0.5 :
  synth 0.3 pluck D5 vol 0.5 : synth 0.3 pluck E5 vol 0.5 : synth 0.3 pluck D5 vol 0.5 : synth 0.3 pluck A4 vol 0.5 :
  synth 1.2 pluck C5 vol 0.5)
