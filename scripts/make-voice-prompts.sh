#!/bin/sh
# Makes the ten voice prompts of the program's folder with espeak-ng's Mandarin voice.
# Run it again only when a prompt's words change; the WAV files it writes are committed.
set -eu
out="$(dirname "$0")/../resources/program/语音文件"
mkdir -p "$out"
command -v espeak-ng >/dev/null || { echo "espeak-ng is missing: apt-get install espeak-ng" >&2; exit 1; }
# file name (without .wav) and the words spoken
while IFS='|' read -r name words; do
  espeak-ng -v cmn-latn-pinyin -w "$out/$name.wav" "$words"
done <<'LIST'
软件启动运行|软件启动运行
软件继续运行|软件继续运行
软件已暂停|软件已暂停
找到主宝贝|找到主宝贝
开始货比|开始货比
开始浏览主宝贝|开始浏览主宝贝
开始副宝贝浏览|开始副宝贝浏览
截图|截图
开始旺旺假聊|开始旺旺假聊
软件运行结束|软件运行结束
LIST
