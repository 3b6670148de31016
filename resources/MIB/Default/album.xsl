<?xml version="1.0" encoding="UTF-8"?>
<!-- The album page: cover, facts, review, the tracks by disc with their artists, genres and most played. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:include href="labeling.xsl"/>

  <xsl:template match="/Album">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="@name"/>
      <xsl:with-param name="body">
        <div class="head">
          <xsl:call-template name="picture">
            <xsl:with-param name="path" select="Picture/@filename"/>
            <xsl:with-param name="class" select="'album'"/>
          </xsl:call-template>
          <table class="facts">
            <tr><td class="name"><xsl:value-of select="$T_001"/></td>
              <td><xsl:call-template name="artist-link">
                <xsl:with-param name="name" select="@artist"/>
                <xsl:with-param name="available" select="@availableartist"/>
              </xsl:call-template></td></tr>
            <xsl:if test="string(ReleaseYear/@value) != ''">
              <tr><td class="name"><xsl:value-of select="$T_008"/></td>
                <td><xsl:call-template name="command-link">
                  <xsl:with-param name="member" select="'ShowYear'"/>
                  <xsl:with-param name="argument" select="ReleaseYear/@value"/>
                  <xsl:with-param name="text" select="ReleaseYear/@value"/>
                </xsl:call-template></td></tr>
            </xsl:if>
            <xsl:if test="string(Publisher/@value) != ''">
              <tr><td class="name"><xsl:value-of select="$T_004"/></td>
                <td><xsl:call-template name="command-link">
                  <xsl:with-param name="member" select="'ShowLabel'"/>
                  <xsl:with-param name="argument" select="Publisher/@value"/>
                  <xsl:with-param name="text" select="Publisher/@value"/>
                </xsl:call-template></td></tr>
            </xsl:if>
            <xsl:if test="string(Totallength/@value) != ''">
              <tr><td class="name"><xsl:value-of select="$T_010"/></td><td><xsl:value-of select="Totallength/@value"/></td></tr>
            </xsl:if>
            <xsl:if test="string(Rating/@value) != ''">
              <tr><td class="name"><xsl:value-of select="$T_009"/></td><td><xsl:value-of select="Rating/@value"/></td></tr>
            </xsl:if>
            <xsl:if test="Genres/Genre">
              <tr><td class="name"><xsl:value-of select="$T_013"/></td>
                <td><xsl:for-each select="Genres/Genre[string(@value) != '']">
                  <xsl:if test="position() &gt; 1">, </xsl:if>
                  <xsl:call-template name="command-link">
                    <xsl:with-param name="member" select="'ShowGenre'"/>
                    <xsl:with-param name="argument" select="@value"/>
                    <xsl:with-param name="text" select="@value"/>
                  </xsl:call-template>
                </xsl:for-each></td></tr>
            </xsl:if>
          </table>
        </div>
        <p class="commands">
          <xsl:call-template name="call-button">
            <xsl:with-param name="member" select="'PlayAlbum'"/>
            <xsl:with-param name="text" select="@id"/>
            <xsl:with-param name="caption" select="$T_021"/>
          </xsl:call-template>
          <xsl:call-template name="call-button">
            <xsl:with-param name="member" select="'EnqueueAlbumNext'"/>
            <xsl:with-param name="text" select="@id"/>
            <xsl:with-param name="caption" select="$T_023"/>
          </xsl:call-template>
          <xsl:call-template name="call-button">
            <xsl:with-param name="member" select="'EnqueueAlbum'"/>
            <xsl:with-param name="text" select="@id"/>
            <xsl:with-param name="caption" select="$T_022"/>
          </xsl:call-template>
          <xsl:call-template name="call-button">
            <xsl:with-param name="member" select="'ExploreAlbumFolder'"/>
            <xsl:with-param name="number" select="@id"/>
            <xsl:with-param name="caption" select="$T_024"/>
          </xsl:call-template>
        </p>
        <xsl:if test="string(Review) != ''">
          <div class="biography"><xsl:value-of select="Review" disable-output-escaping="yes"/></div>
        </xsl:if>
        <h2><xsl:value-of select="$T_005"/></h2>
        <table class="tracks">
          <xsl:for-each select="Tracks/Track">
            <xsl:variable name="cd" select="@cd"/>
            <xsl:if test="count(../../CDS/CD) &gt; 1 and not(preceding-sibling::Track[1]/@cd = $cd)">
              <tr class="cd"><td colspan="4">CD <xsl:value-of select="$cd"/>
                <xsl:if test="string(../../CDS/CD[@value = $cd]/@subtitle) != ''">: <xsl:value-of select="../../CDS/CD[@value = $cd]/@subtitle"/></xsl:if></td></tr>
            </xsl:if>
            <tr>
              <xsl:attribute name="class">
                <xsl:if test="isSubtrack/@value = '1'">subtrack </xsl:if>
                <xsl:if test="Available/@value = '0'">unavailable</xsl:if>
              </xsl:attribute>
              <td class="rank"><xsl:value-of select="@value"/></td>
              <td><xsl:choose>
                <xsl:when test="isSubtrack/@value = '1'">
                  <xsl:call-template name="call-button">
                    <xsl:with-param name="member" select="'PlaySubtrackItem'"/>
                    <xsl:with-param name="number" select="'-1'"/>
                    <xsl:with-param name="text" select="DBID/@value"/>
                    <xsl:with-param name="caption" select="Title/@value"/>
                  </xsl:call-template>
                </xsl:when>
                <xsl:otherwise>
                  <xsl:call-template name="call-button">
                    <xsl:with-param name="member" select="'PlayItem'"/>
                    <xsl:with-param name="text" select="DBID/@value"/>
                    <xsl:with-param name="caption" select="Title/@value"/>
                  </xsl:call-template>
                </xsl:otherwise>
              </xsl:choose></td>
              <td><xsl:for-each select="artists/artist">
                <xsl:if test="position() &gt; 1"> / </xsl:if>
                <xsl:call-template name="artist-link">
                  <xsl:with-param name="name" select="@name"/>
                </xsl:call-template>
              </xsl:for-each></td>
              <td class="count"><xsl:value-of select="Songlength/@value"/></td>
            </tr>
          </xsl:for-each>
        </table>
        <xsl:if test="most-played/item">
          <h2><xsl:value-of select="$T_015"/></h2>
          <table class="most-played">
            <xsl:for-each select="most-played/item">
              <tr><td class="rank"><xsl:value-of select="@rank"/></td><td><xsl:value-of select="@title"/></td>
                <td><progress class="bar" max="120" value="{@width}"></progress></td>
                <td class="count"><xsl:value-of select="@playcounter"/></td></tr>
            </xsl:for-each>
          </table>
        </xsl:if>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
